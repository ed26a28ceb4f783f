#pragma once
// `quelix-sim espa-peer`: the simulated ESPA output of a device on a pseudo-terminal, driven by a
// script, for the line monitor to answer.
#include <string>

namespace CLI {
class App;
}

namespace qx::sim {

struct EspaPeerProgramOptions {
    std::string script;
    std::string link;
    std::string lang;        // "de", "en" or empty (from the settings)
    int startWaitMs = 10000; // for the monitor's start frame
    int settleMs = 1500;
    int lingerMs = 1000;     // after the script, unless the monitor stops first
};

// Adds the subcommand; its options land in `o`.
CLI::App* AddEspaPeerCommand(CLI::App& app, EspaPeerProgramOptions& o);
// Runs until the script is done; 0 when every step went through, 1 when one failed, 2 when the
// script or the pseudo-terminal could not be had.
int RunEspaPeer(const EspaPeerProgramOptions& o);

}  // namespace qx::sim
