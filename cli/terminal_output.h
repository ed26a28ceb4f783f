#pragma once
// What quelix prints for people passes one filter (ReadableLines): control characters are written by
// name and bytes that are no UTF-8 as "<XX>", so that texts from devices, project files, import files or
// the web service cannot steer the terminal or hide in what it shows. Output for programs (JSON
// documents, CSV, shell scripts) and the program's own redraws (progress bar, status line) take the raw
// streams.
#include <ostream>

namespace qx::cli {

// Puts the filter in front of std::cout and std::cerr; once, before anything is printed.
void InstallTerminalSafeOutput();
// stdout and stderr without the filter.
std::ostream& RawOut();
std::ostream& RawErr();

}  // namespace qx::cli
