#pragma once
// The simulator's links, each announced by a small file in a runtime folder while it runs, so that
// `quelix ports --all` shows a newcomer the simulated port.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::sim {

struct SimLinkInfo {
    std::string path;         // what a program opens: the pseudo-terminal or the --link symlink
    int devices = 0;          // on its bus
    long pid = 0;
};

// $XDG_RUNTIME_DIR/quelix-sim, else /tmp/quelix-sim-<uid>.
std::string SimLinkFolder();

// The file's text: "path\ndevices N\npid N\n". Parsing gives nullopt for anything else: the folder is
// shared and its files may hold any bytes.
std::string SimLinkFileText(const SimLinkInfo& link);
std::optional<SimLinkInfo> ParseSimLinkFile(std::string_view text);

// Announces the link for the lifetime of the object; the file is removed again on destruction.
class SimLinkAnnouncement {
public:
    explicit SimLinkAnnouncement(const SimLinkInfo& link);
    ~SimLinkAnnouncement();
    SimLinkAnnouncement(const SimLinkAnnouncement&) = delete;
    SimLinkAnnouncement& operator=(const SimLinkAnnouncement&) = delete;
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

// The links of simulators still running (files left by a killed one are skipped), sorted by path.
std::vector<SimLinkInfo> ListSimLinks(const std::string& folder = SimLinkFolder());

}  // namespace qx::sim
