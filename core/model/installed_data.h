#pragma once
// Read-only data installed with the program (catalogue, templates, header file).
#include <filesystem>
#include <string_view>

namespace qx {

// The file `relative` (e.g. "System/system.xml") from the source tree's data folder when it is
// there (a development build), else from the installation's data folder (which may lack it).
std::filesystem::path InstalledDataFile(std::string_view relative);

}  // namespace qx
