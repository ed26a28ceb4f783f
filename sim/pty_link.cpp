/*
 * Serves a simulated device over a pseudo-terminal. The constructor opens and unlocks the master,
 * records the slave's path, and opens the slave itself in raw mode; the destructor closes both and
 * removes any symlink that LinkAt made. Write and Read use only the non-blocking master and wait
 * with poll, so a full or empty line costs a bounded wait rather than a blocked thread.
 */
#include "pty_link.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qx::sim {

PtyLink::PtyLink() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error(std::string("pseudo-terminal: ") + std::strerror(errno));
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("pseudo-terminal: no slave name");
    slavePath_ = name;
    keepSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keepSlave_ < 0) throw std::runtime_error(std::string("pseudo-terminal slave: ") + std::strerror(errno));
    // Raw from the start: no echo of the device's bytes back to it, no line editing.
    termios t{};
    ::tcgetattr(keepSlave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(keepSlave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyLink::~PtyLink() {
    if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
    if (keepSlave_ >= 0) ::close(keepSlave_);
    if (master_ >= 0) ::close(master_);
}

bool PtyLink::LinkAt(const std::string& path, std::string* error) {
    struct stat st {};
    // lstat looks at the symlink itself, not its target, so a dangling link left from an earlier
    // run is still replaced.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            if (error) *error = path + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(slavePath_.c_str(), path.c_str()) != 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    // Set only on success, so the destructor removes only a link this object created.
    linkPath_ = path;
    return true;
}

void PtyLink::PurgeInput() {}  // the device side never discards what the PC sent

bool PtyLink::Write(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(master_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master_, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

int PtyLink::Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    // A timeout or an interrupted poll reads as 0 bytes; only a real poll error gives -1.
    if (r <= 0) return r < 0 && errno != EINTR ? -1 : 0;
    const ssize_t n = ::read(master_, buffer, capacity);
    if (n > 0) return static_cast<int>(n);
    // EIO counts as no data, like EAGAIN and EINTR, so the caller keeps polling.
    return (n < 0 && (errno == EAGAIN || errno == EINTR || errno == EIO)) ? 0 : -1;
}

}  // namespace qx::sim
