#include "sim_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include "model/atomic_file.h"

namespace qx::sim {

SimLinkAnnouncement::SimLinkAnnouncement(const SimLinkInfo& link) {
    const std::string folder = SimLinkFolder();
    ::mkdir(folder.c_str(), 0700);
    file_ = folder + "/" + std::to_string(link.pid) + ".link";
    // Nobody may rely on the announcement: a folder that cannot be written only leaves the link unlisted.
    if (!WriteFileAtomically(file_, SimLinkFileText(link), nullptr)) file_.clear();
}

SimLinkAnnouncement::~SimLinkAnnouncement() {
    if (!file_.empty()) ::unlink(file_.c_str());
}

}  // namespace qx::sim
