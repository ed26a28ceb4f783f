#include "line_output.h"

#include <cerrno>

#include <unistd.h>

namespace qx::cli {

LineOutput::LineOutput(int fd, std::size_t flushAt) : fd_(fd), flushAt_(flushAt) { buf_.reserve(flushAt + flushAt / 4); }

bool LineOutput::Flush() {
    if (error_ != 0) {
        buf_.clear();  // nothing more reaches the target; memory stays bounded
        return false;
    }
    std::size_t done = 0;
    while (done < buf_.size()) {
        const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            buf_.clear();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    buf_.clear();
    return true;
}

void AppendOffset(std::string& out, std::uint64_t offset) {
    char text[19];  // "@", up to 16 digits, " "
    char* p = text + sizeof text;
    *--p = ' ';
    for (int n = 0; n < 8 || offset != 0; ++n) {
        *--p = "0123456789ABCDEF"[offset & 0xF];
        offset >>= 4;
    }
    *--p = '@';
    out.append(p, static_cast<std::size_t>(text + sizeof text - p));
}

}  // namespace qx::cli
