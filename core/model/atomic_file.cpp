#include "model/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    std::filesystem::path target(path);
    if (!FollowLinks(target, error)) return false;
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) return Fail(error, path, errno);

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(tmpl.c_str());
            return Fail(error, path, err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat st{};
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return Fail(error, path, err);
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpl.c_str());
        return Fail(error, path, err);
    }
    return true;
}

std::string CannotWriteFileText(const std::string& path, const std::string& reason, Lang lang) {
    constexpr Text kErr9147{"ERR9147 Die Datei %s kann nicht geschrieben werden (%s). Ordner und Rechte prüfen.",
                            "ERR9147 Cannot write the file %s (%s). Check the folder and its permissions."};
    return Fmt(kErr9147, lang, path, reason);
}

}  // namespace qx
