/*
 * Picks the source tree's copy of a data file when it exists as a regular file; otherwise it
 * returns the installed path without checking it.
 */
#include "model/installed_data.h"

#include "build_info.h"

namespace qx {

std::filesystem::path InstalledDataFile(std::string_view relative) {
    const std::filesystem::path rel(relative);
    std::error_code ec;
    const std::filesystem::path source = std::filesystem::path(QX_SOURCE_DATA_DIR) / rel;
    if (std::filesystem::is_regular_file(source, ec)) return source;
    return std::filesystem::path(QX_INSTALL_DATA_DIR) / rel;
}

}  // namespace qx
