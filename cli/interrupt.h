#pragma once
// Ctrl-C for the live commands: the first SIGINT/SIGTERM only raises a flag, so a running stream
// can send its stop command and save its files before the program ends.
#include <string>

namespace qx::cli {

// Installs the handlers (once) and clears the flag.
void WatchInterrupt();
bool Interrupted();
// From now on a second interrupt prints `line` and ends the program at once with 130.
void QuitOnSecondInterrupt(const std::string& line);

}  // namespace qx::cli
