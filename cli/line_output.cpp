/*
 * Gathers output in a string and writes it to a file descriptor in one piece per flush. The first
 * write error is kept, and no later flush writes anything.
 */
#include "line_output.h"

#include <cerrno>

#include <unistd.h>

namespace qx::cli {

// A quarter extra is reserved because Written() flushes only after the buffer has passed flushAt,
// so the last lines may push it beyond the limit.
LineOutput::LineOutput(int fd, std::size_t flushAt) : fd_(fd), flushAt_(flushAt) { buf_.reserve(flushAt + flushAt / 4); }

bool LineOutput::Flush() {
    if (error_ == 0) error_ = WriteAll(fd_, buf_.data(), buf_.size());
    buf_.clear();  // after a failure nothing more reaches the target; memory stays bounded
    return error_ == 0;
}

int WriteAll(int fd, const char* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, data + done, n - done);
        // An interrupted write is retried, and a short write continues from the bytes already
        // done.
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

}  // namespace qx::cli
