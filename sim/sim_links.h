#pragma once
// The simulator's links, each announced by a small file in a runtime folder while it runs, so that
// `quelix ports --all` shows a newcomer the simulated port.
#include <string>

#include "link/announced_links.h"

namespace qx::sim {

// Reading the announcements is the core's (both front ends list the links); the simulator writes them.
using qx::ListSimLinks;
using qx::ParseSimLinkFile;
using qx::SimLinkFileText;
using qx::SimLinkFolder;
using qx::SimLinkInfo;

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

}  // namespace qx::sim
