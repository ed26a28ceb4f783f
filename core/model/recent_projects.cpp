/*
 * Maintains the recent-project list: exact-path lookup, adding at the top or the end with a trim,
 * and a swap pass that puts pinned entries first. AddRecentProject looks the path up before
 * changing the list and sorts afterwards, so each add leaves pinned entries ahead of unpinned
 * ones.
 */
#include "model/recent_projects.h"

#include <utility>

namespace qx {

int FindRecentProject(const RecentProjects& list, std::string_view path) {
    // Walks from the back, so the last of duplicate paths is the one found.
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].PrjPath == path) return static_cast<int>(i);
    return -1;
}

void AddRecentProject(RecentProjects& list, std::string name, std::string path, bool pinned, bool append) {
    const int found = FindRecentProject(list, path);
    if (found >= 0) {
        if (append) return;
        pinned = list[static_cast<std::size_t>(found)].Pinned;
        list.erase(list.begin() + found);
    }
    // This is index 24: a list of 26 loses its 25th entry before the insert and is back at 26
    // after it.
    constexpr std::size_t kTrimPosition = kMaxRecentProjects - 1;  // counted from 1
    if (list.size() > kTrimPosition) list.erase(list.begin() + (kTrimPosition - 1));
    TRecentPrjRec entry{std::move(name), std::move(path), pinned};
    if (append)
        list.push_back(std::move(entry));
    else
        list.insert(list.begin(), std::move(entry));
    SortRecentProjects(list);
}

void SortRecentProjects(RecentProjects& list) {
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        // The entry that stood at i when the pass reached it decides, even after it moved away.
        const bool remembered = list[i].Pinned;
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (!remembered && list[j].Pinned) std::swap(list[i], list[j]);
    }
}

std::string FileNamePart(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace qx
