#pragma once
// Ctrl-C for the live commands: the first SIGINT/SIGTERM only raises a flag, so a running stream
// can send its stop command and save its files before the program ends.
namespace qx::cli {

// Installs the handlers (once) and clears the flag.
void WatchInterrupt();
bool Interrupted();

}  // namespace qx::cli
