#pragma once
// The list of recently used projects, pinned ones first.
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct TRecentPrjRec {
    std::string PrjName;  // file name without folder
    std::string PrjPath;  // full path
    bool Pinned = false;
    bool operator==(const TRecentPrjRec&) const = default;
};

using RecentProjects = std::vector<TRecentPrjRec>;

inline constexpr std::size_t kMaxRecentProjects = 26;

// Position of the last entry whose path equals `path` exactly (letter case counts), or -1.
int FindRecentProject(const RecentProjects& list, std::string_view path);

// append false: a new entry on top; a path already listed moves to the top keeping its own pin.
// append true (the document reader): a new entry at the end; a path already listed is left alone.
// A list of more than 25 entries first loses its 25th.
void AddRecentProject(RecentProjects& list, std::string name, std::string path, bool pinned, bool append);

// One exchange pass that moves pinned entries ahead of unpinned ones.
void SortRecentProjects(RecentProjects& list);

// "dir/name.qpf" -> "name.qpf".
std::string FileNamePart(std::string_view path);

}  // namespace qx
