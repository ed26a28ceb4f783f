/*
 * Builds the port dialog's list from the system's serial devices, adding the current path when it
 * is an unlisted terminal device. When the list is still empty, it falls back to two fixed
 * on-board paths and sets the fallback flag.
 */
#include "monitor/espa_monitor_ports.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace qx {

namespace {

// A terminal device under this path (links followed), described by where it leads.
bool TerminalDevice(const std::string& path, SerialPortInfo& info) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty() || !fs::is_character_file(path, ec)) return false;
    const fs::path target = fs::canonical(path, ec);
    info.path = path;
    // The description stays empty when the path cannot be resolved or resolves to itself, so only
    // a link shows where it leads.
    info.description = !ec && target.string() != path ? target.string() : std::string();
    info.accessible = ::access(path.c_str(), R_OK | W_OK) == 0;
    return true;
}

}  // namespace

EspaMonitorPortChoice EspaMonitorPorts(std::vector<SerialPortInfo> listed, const std::string& current) {
    EspaMonitorPortChoice choice;
    choice.ports = std::move(listed);
    // Matching the by-id path as well keeps a port listed under its stable name from being added a
    // second time.
    const bool known = std::any_of(choice.ports.begin(), choice.ports.end(),
                                   [&](const SerialPortInfo& p) { return p.path == current || p.byIdPath == current; });
    SerialPortInfo extra;
    if (!known && TerminalDevice(current, extra)) choice.ports.push_back(extra);
    if (choice.ports.empty()) {
        choice.fallback = true;
        choice.ports = {{"/dev/ttyS0", "", "", false}, {"/dev/ttyS1", "", "", false}};
    }
    return choice;
}

}  // namespace qx
