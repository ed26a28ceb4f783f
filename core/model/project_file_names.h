#pragma once
// Names of project files.
#include <string>

namespace qx {

inline constexpr const char* kProjectFileExtension = "qpf";

// folder/Projekt_NN.qpf with the first NN in 01..99 whose file does not exist; else Projekt_100.qpf.
std::string DefaultProjectFileName(const std::string& folder);
// The file name without folder and extension, as the file system spells it (UTF-8).
std::string ProjectFileStem(const std::string& path);
// The same name as the project record's field Prj_File holds it and devices receive it: Windows-1252
// (characters it lacks become '?').
std::string RecordFileName(const std::string& path);

}  // namespace qx
