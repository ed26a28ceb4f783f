/*
 * Finds the links that running simulators announce through small text files in a per-user runtime
 * folder, and adds them to the port choice. SimLinkFileText writes a file's text, and
 * ParseSimLinkFile reads it back, refusing anything that is not the exact three-line form.
 * ListSimLinks reads each ".link" file in the folder. It keeps a link only while its process and
 * its path still exist, and sorts the result by path. ListChoosablePorts appends those links after
 * the machine's serial ports.
 */
#include "link/announced_links.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace qx {

namespace {
// Larger files are refused; ListSimLinks reads one byte more than this so an oversized file shows
// up as such.
constexpr std::size_t kMaxFile = 4096;
constexpr std::string_view kDevicesField = "devices ";
constexpr std::string_view kPidField = "pid ";
constexpr Text kSimulator{"quelix-sim, %d Geräte", "quelix-sim, %d devices"};

// The number of a line "FIELD N": digits only, no leading zero, so that it writes back the same.
std::optional<long> NumberField(std::string_view line, std::string_view field) {
    // The field text must open the line exactly, e.g. "devices 3" with field "devices " gives 3.
    if (line.substr(0, field.size()) != field) return std::nullopt;
    const std::string_view digits = line.substr(field.size());
    // Nine digits at most keeps the value below 10^9, so std::stol cannot overflow and the int
    // cast in ParseSimLinkFile fits; a first '0' also refuses "0" itself, so a count or pid of 0
    // never parses.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stol(std::string(digits));
}
}  // namespace

std::string SimLinkFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The environment's folder is used only when set and absolute; otherwise the user id names the
    // folder, e.g. "/tmp/quelix-sim-1000" for uid 1000.
    if (runtime && *runtime == '/') return std::string(runtime) + "/quelix-sim";
    return "/tmp/quelix-sim-" + std::to_string(::getuid());
}

// E.g. path "/dev/pts/4", 3 devices, pid 1234 give "/dev/pts/4\ndevices 3\npid 1234\n", which
// ParseSimLinkFile accepts.
std::string SimLinkFileText(const SimLinkInfo& link) {
    return link.path + '\n' + std::string(kDevicesField) + std::to_string(link.devices) + '\n' + std::string(kPidField) +
           std::to_string(link.pid) + '\n';
}

std::optional<SimLinkInfo> ParseSimLinkFile(std::string_view text) {
    if (text.size() > kMaxFile) return std::nullopt;
    std::vector<std::string_view> lines;
    // Every line must end in '\n', so a valid file splits into lines with no remainder.
    while (!text.empty()) {
        const auto nl = text.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;  // a file being written
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    // Exactly three lines, the first an absolute path.
    if (lines.size() != 3 || lines[0].empty() || lines[0][0] != '/') return std::nullopt;
    const auto devices = NumberField(lines[1], kDevicesField), pid = NumberField(lines[2], kPidField);
    if (!devices || !pid) return std::nullopt;
    return SimLinkInfo{std::string(lines[0]), static_cast<int>(*devices), *pid};
}

std::vector<SimLinkInfo> ListSimLinks(const std::string& folder) {
    std::vector<SimLinkInfo> links;
    // With ec, a missing or unreadable folder gives no entries instead of throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".link" || !entry.is_regular_file(ec)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // Reading kMaxFile + 1 bytes lets ParseSimLinkFile see and refuse an oversized file;
        // gcount trims the buffer to what was read.
        std::string text(kMaxFile + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        auto link = ParseSimLinkFile(text);
        if (!link) continue;
        // Signal 0 only tests that the process exists; EPERM means it exists under another user,
        // so it still counts as running.
        const bool running = ::kill(static_cast<pid_t>(link->pid), 0) == 0 || errno == EPERM;
        if (running && std::filesystem::exists(link->path, ec)) links.push_back(std::move(*link));
    }
    std::sort(links.begin(), links.end(), [](const SimLinkInfo& a, const SimLinkInfo& b) { return a.path < b.path; });
    return links;
}

std::vector<SerialPortInfo> ListChoosablePorts(Lang lang) {
    // Real ports first, then each simulator link, marked simulated and accessible, with its device
    // count in the chosen language.
    std::vector<SerialPortInfo> ports = ListSerialPorts();
    for (const SimLinkInfo& l : ListSimLinks()) {
        SerialPortInfo p;
        p.path = l.path;
        p.description = Fmt(kSimulator, lang, l.devices);
        p.accessible = true;
        p.simulated = true;
        ports.push_back(std::move(p));
    }
    return ports;
}

}  // namespace qx
