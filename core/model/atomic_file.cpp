#include "model/atomic_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace qx {

namespace {
bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

// The file a path stands for: symbolic links followed to their end (a link's relative target
// counts from the link's folder), so that the rename replaces the file and the link stays.
bool FollowLinks(std::filesystem::path& p, std::string* error) {
    constexpr int kMaxLinks = 40;  // as the system's own limit
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) return true;
        const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
        if (ec) return Fail(error, p.string(), ec.value());
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return Fail(error, p.string(), ELOOP);
}

constexpr std::size_t kTempSuffixLen = 6;  // mkstemp's XXXXXX

std::string TempPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

bool IsTempOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTempSuffixLen || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Temporary files of earlier saves of the same target whose writer died (killed, power cut). A writer
// holds a lock on its temporary file while it lives, so one that can be locked is left over.
void RemoveStaleTemps(const std::filesystem::path& dir, const std::filesystem::path& target) {
    const std::string prefix = TempPrefix(target);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsTempOf(name, prefix) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
        ::close(fd);
    }
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    std::filesystem::path target(path);
    if (!FollowLinks(target, error)) return false;
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    RemoveStaleTemps(dir, target);  // first: on a full disk their room may be what this save needs
    std::string tmpl = (dir / (TempPrefix(target) + "XXXXXX")).string();
    const int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, path, errno);
    ::flock(fd, LOCK_EX);  // tells later saves that this file is in use

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::unlink(tmpl.c_str());
            ::close(fd);
            return Fail(error, path, err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat st{};
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    // The lock holds until the rename is done: the file is never taken for a leftover before.
    if (::fsync(fd) != 0 || ::rename(tmpl.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        ::close(fd);
        return Fail(error, path, err);
    }
    ::close(fd);
    return true;
}

std::string CannotWriteFileText(const std::string& path, const std::string& reason, Lang lang) {
    constexpr Text kErr9147{"ERR9147 Die Datei %s kann nicht geschrieben werden (%s). Ordner und Rechte prüfen.",
                            "ERR9147 Cannot write the file %s (%s). Check the folder and its permissions."};
    return Fmt(kErr9147, lang, path, reason);
}

}  // namespace qx
