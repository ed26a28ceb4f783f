#pragma once
// Links announced by running simulators (quelix-sim), each by a small file in a runtime folder, so that
// the port choice of both front ends lists a simulated port beside the real ones.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/port_list.h"
#include "model/language.h"

namespace qx {

struct SimLinkInfo {
    std::string path;  // what a program opens: the pseudo-terminal or the --link symlink
    int devices = 0;   // on its bus
    long pid = 0;
};

// $XDG_RUNTIME_DIR/quelix-sim, else /tmp/quelix-sim-<uid>.
std::string SimLinkFolder();

// The file's text: "path\ndevices N\npid N\n". Parsing gives nullopt for anything else: the folder is
// shared and its files may hold any bytes.
std::string SimLinkFileText(const SimLinkInfo& link);
std::optional<SimLinkInfo> ParseSimLinkFile(std::string_view text);

// The links of simulators still running (files left by a killed one are skipped), sorted by path.
std::vector<SimLinkInfo> ListSimLinks(const std::string& folder = SimLinkFolder());

// What a port choice offers: the machine's serial ports, then the running simulators' links, described
// by what they are ("quelix-sim, 3 Geräte").
std::vector<SerialPortInfo> ListChoosablePorts(Lang lang);

}  // namespace qx
