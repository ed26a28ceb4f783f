/*
 * Writes the bus's device records as a backup project file, and lists and prunes those backups.
 * SaveBusBackup normalises the project name with BackupProjectName. It writes a snapshot through
 * SaveProjectFile into a hidden part file, gives that file its final stamped name with
 * LinkFirstFree, deletes the part, and then trims the project's backups through ListBackups.
 * ListBackups reads names back with ParseFileName, which accepts only names of the shape this code
 * writes, and sorts them newest first by a key built from the stamp and the same-second suffix.
 */
#include "model/project_backups.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "model/codepage.h"
#include "model/data_folder.h"
#include "model/program_messages.h"
#include "model/project_file_writer.h"

namespace fs = std::filesystem;

namespace qx {

namespace {

// A cap in bytes, not characters: BackupProjectName stops before any sequence that would cross it,
// so a multi-byte character is never split.
constexpr std::size_t kMaxNameBytes = 60;
constexpr std::string_view kExtension = ".qpf";
constexpr int kMaxSameSecond = 999;

// Length of the UTF-8 sequence at s[i] and its code point; 0 for a byte that starts none (overlong
// forms, surrogates and values past U+10FFFF included).
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx gives one, 110xxxxx two, 1110xxxx three and
    // 11110xxx four. A continuation byte (10xxxxxx) or any byte from 0xF8 upwards gives 0, and so
    // does a sequence that runs past the end.
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // Masks off the lead byte's length bits. For example, with 0xC3 0xA9, n is 2 and 0xC3 & 0x1F
    // gives 0x03; the loop then makes (0x03 << 6) | 0x29, which is U+00E9.
    cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms by the least code point each length may carry: for example, 0xC0 0x80
    // decodes to 0, but a two-byte form needs at least 0x80.
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool IsUtf8(std::string_view s) {
    char32_t cp = 0;
    for (std::size_t i = 0, n = 0; i < s.size(); i += n)
        if ((n = Utf8Sequence(s, i, cp)) == 0) return false;
    return true;
}

bool Unsafe(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == '/' || cp == '\\'; }

std::string FolderOf(const std::string& dataFolder) {
    return WithSlash(dataFolder) + FindNameNoCase(dataFolder, kBackupsFolder);
}

std::string FileStamp(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Gives 15 characters, YYYYMMDD-HHMMSS, as kStampChars in ParseFileName expects. The tm year
    // counts from 1900 and the month from 0.
    return fmt::format("{:04d}{:02d}{:02d}-{:02d}{:02d}{:02d}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct ParsedName {
    BackupEntry entry;
    std::string order;  // sorts like the times the backups were made
};

// "<project>_<YYYYMMDD-HHMMSS>[-N].qpf" with a project part as BackupProjectName gives it.
std::optional<ParsedName> ParseFileName(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
    const std::string stem = name.substr(0, name.size() - kExtension.size());
    // The last underscore divides the name, so the project part may itself contain '_' (as
    // BackupProjectName makes of '/' and '\\'); the stamp holds none.
    const std::size_t cut = stem.rfind('_');
    if (cut == std::string::npos) return std::nullopt;
    const std::string project = stem.substr(0, cut);
    const std::string_view rest = std::string_view(stem).substr(cut + 1);
    constexpr std::size_t kStampChars = 15;
    // A project part that BackupProjectName would change is not one this code writes, so such a
    // file is left out. The stamp must be eight digits, a '-', then six digits.
    if (project != BackupProjectName(project) || rest.size() < kStampChars || rest[8] != '-' ||
        !AllDigits(rest.substr(0, 8)) || !AllDigits(rest.substr(9, 6)))
        return std::nullopt;
    const std::string_view suffix = rest.substr(kStampChars);
    const std::string_view seq = suffix.empty() ? "1" : suffix.substr(1);
    if (!suffix.empty() && (suffix[0] != '-' || !AllDigits(seq) || seq.size() > 3)) return std::nullopt;
    ParsedName p;
    p.entry = {path.string(), project,
               fmt::format("{}-{}-{} {}:{}:{}", rest.substr(0, 4), rest.substr(4, 2), rest.substr(6, 2),
                           rest.substr(9, 2), rest.substr(11, 2), rest.substr(13, 2))};
    // The key is the stamp plus the sequence zero-padded to three digits. For example, stamp S
    // with "-2" gives S002 and with no suffix S001, so string order follows time and then
    // sequence; "-10" gives S010 and sorts above "-9".
    p.order = fmt::format("{}{:0>3}", rest.substr(0, kStampChars), seq);
    return p;
}

// A hidden name of this call's own for the bytes before they get their backup name.
std::string PartName(const std::string& folder, const std::string& base) {
    // The process id and a per-process counter keep concurrent writers apart. The leading dot
    // hides the file, and its .part ending keeps ParseFileName from ever listing it.
    static std::atomic<unsigned> counter{0};
    return fmt::format("{}/.{}.{}-{}.part", folder, base, ::getpid(), counter++);
}

// Gives the written file the first free name of its second: link() never replaces a file, so two
// backups of one second (from one program or two) both stay, and no half-written one is ever seen.
// A file system without links (a FAT stick in portable use) gets a rename after a look.
std::optional<std::string> LinkFirstFree(const std::string& part, const std::string& folder, const std::string& base,
                                         std::string& reason) {
    for (int seq = 1; seq <= kMaxSameSecond; ++seq) {
        const std::string path =
            folder + "/" + base + (seq == 1 ? std::string() : fmt::format("-{}", seq)) + std::string(kExtension);
        if (::link(part.c_str(), path.c_str()) == 0) return path;
        if (errno == EEXIST) continue;
        // Only errors that mean the file system has no hard links fall back to rename; any other
        // error stops the search.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) break;
        if (::access(path.c_str(), F_OK) == 0) continue;
        if (::rename(part.c_str(), path.c_str()) == 0) return path;
        break;
    }
    reason = std::strerror(errno);
    return std::nullopt;
}

ProjectState SnapshotProject(const TProjectRec& devicesInfo, const DeviceList& bus) {
    ProjectState state;
    state.project = devicesInfo;
    for (const auto& d : bus)
        if (d) state.devices.push_back(std::make_unique<TDeviceData>(*d));
    return state;
}

void RemoveBeyondKept(const std::string& dataFolder, const std::string& project) {
    const std::vector<BackupEntry> all = ListBackups(dataFolder, project);
    std::error_code ec;  // one that cannot go stays until the next backup tries again
    // The list is newest first, so the indices from kBackupsKept on are the oldest: with 12
    // backups and 10 kept, entries 10 and 11 go.
    for (std::size_t i = kBackupsKept; i < all.size(); ++i) fs::remove(all[i].path, ec);
}

}  // namespace

std::string BackupProjectName(std::string_view projectName) {
    const std::string utf8 = IsUtf8(projectName) ? std::string(projectName) : Cp1252ToUtf8(projectName);
    std::string out;
    char32_t cp = 0;
    for (std::size_t i = 0, n = 0; i < utf8.size(); i += n) {
        n = Utf8Sequence(utf8, i, cp);
        if (n == 0) {  // cannot happen after the conversion; never loop on it
            n = 1;
            cp = 0;
        }
        // Stops before trimming, so a trimmed result can be shorter than kMaxNameBytes.
        if (out.size() + n > kMaxNameBytes) break;
        out += Unsafe(cp) ? std::string("_") : utf8.substr(i, n);
    }
    const std::size_t first = out.find_first_not_of(' ');
    out = first == std::string::npos ? std::string() : out.substr(first, out.find_last_not_of(' ') - first + 1);
    // A leading dot would make a hidden name like the part files. For example, " ../a " becomes "
    // .._a " after replacing, ".._a" after trimming, then "_._a".
    if (!out.empty() && out[0] == '.') out[0] = '_';
    return out.empty() ? std::string(kUnknown.de) : out;
}

std::optional<std::string> SaveBusBackup(const std::string& dataFolder, const std::string& projectName,
                                         const TProjectRec& devicesInfo, const DeviceList& bus,
                                         std::chrono::system_clock::time_point now, Lang lang, std::string* error,
                                         std::string_view blueUserKey) {
    const std::string folder = FolderOf(dataFolder);
    const std::string name = BackupProjectName(projectName);
    const std::string base = name + "_" + FileStamp(now);
    const auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (error) *error = Fmt(kErr9176BackupSave, lang, folder, reason);
        return std::nullopt;
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(ec.message());
    ProjectWriterInfo info = CurrentWriterInfo();
    info.blueUserKey = std::string(blueUserKey);
    const std::string part = PartName(folder, base);
    std::string reason;
    if (!SaveProjectFile(SnapshotProject(devicesInfo, bus), part, info, &reason)) return fail(reason);
    const std::optional<std::string> path = LinkFirstFree(part, folder, base, reason);
    // After a link, the part is a second name of the same file; after a rename it is already gone,
    // and the ignored error covers that. It is removed on failure too.
    fs::remove(part, ec);
    if (!path) return fail(reason);
    // Pruning follows only a successful save, so a failed save never deletes older backups.
    RemoveBeyondKept(dataFolder, name);
    return path;
}

std::vector<BackupEntry> ListBackups(const std::string& dataFolder, const std::string& project) {
    const std::string wanted = project.empty() ? std::string() : BackupProjectName(project);
    std::vector<ParsedName> found;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(dataFolder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::optional<ParsedName> p = ParseFileName(it->path());
        if (p && (wanted.empty() || p->entry.project == wanted)) found.push_back(std::move(*p));
    }
    std::sort(found.begin(), found.end(), [](const ParsedName& a, const ParsedName& b) {
        return a.order != b.order ? a.order > b.order : a.entry.path < b.entry.path;
    });
    std::vector<BackupEntry> out;
    out.reserve(found.size());
    for (auto& p : found) out.push_back(std::move(p.entry));
    return out;
}

}  // namespace qx
