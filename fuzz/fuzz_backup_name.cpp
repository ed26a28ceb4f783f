// The file-name part a backup takes from a project name as devices and files hold it, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/project_backups.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string part = qx::BackupProjectName(name);
    // A name that could leave the folder, hide, or reach a terminal as a control would be a fault.
    if (part.empty() || part.size() > 60 || part[0] == '.' || part.find('/') != std::string::npos ||
        part.find('\\') != std::string::npos)
        std::abort();
    for (const unsigned char c : part)
        if (c < 0x20 || c == 0x7F) std::abort();
    if (qx::BackupProjectName(part) != part) std::abort();
    return 0;
}
