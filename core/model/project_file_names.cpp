/*
 * Picks a free default project file name in a folder and derives a project's name from a path,
 * either as the file system spells it or in Windows-1252.
 */
#include "model/project_file_names.h"

#include <filesystem>

#include <fmt/format.h>

#include "model/codepage.h"

namespace qx {

std::string DefaultProjectFileName(const std::string& folder) {
    const std::filesystem::path dir(folder);
    for (int n = 1; n <= 99; ++n) {
        const auto candidate = dir / fmt::format("Projekt_{:02d}.{}", n, kProjectFileExtension);
        std::error_code ec;
        // A failed existence check counts as absent, so that name is taken.
        if (!std::filesystem::exists(candidate, ec)) return candidate.string();
    }
    // Projekt_100 is returned even if it already exists.
    return (dir / fmt::format("Projekt_100.{}", kProjectFileExtension)).string();
}

std::string ProjectFileStem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

std::string RecordFileName(const std::string& path) { return Utf8ToCp1252(ProjectFileStem(path)); }

}  // namespace qx
