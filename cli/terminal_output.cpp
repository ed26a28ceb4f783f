#include "terminal_output.h"

#include <iostream>
#include <mutex>
#include <streambuf>

#include "trace/trace_text.h"

namespace qx::cli {

namespace {

// Writes each whole line as it is completed (the stream below keeps its own buffering) and the rest at
// a flush; std::cerr flushes after every insertion. The link worker and the Ctrl-C watcher print too.
class SafeBuf : public std::streambuf {
public:
    explicit SafeBuf(std::streambuf* to) : to_(to) {}
    std::streambuf* target() const { return to_; }

protected:
    int_type overflow(int_type ch) override {
        const std::lock_guard lock(mu_);
        if (traits_type::eq_int_type(ch, traits_type::eof())) return Flush() ? traits_type::not_eof(ch) : ch;
        pending_ += traits_type::to_char_type(ch);
        return ch != '\n' || Emit(pending_.size()) ? ch : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::lock_guard lock(mu_);
        pending_.append(s, static_cast<std::size_t>(n));
        const std::size_t lineEnd = pending_.rfind('\n');
        const std::size_t end = pending_.size() >= kFlushAt  ? pending_.size()
                                : lineEnd == std::string::npos ? 0
                                                               : lineEnd + 1;
        return Emit(end) ? n : 0;
    }
    int sync() override {
        const std::lock_guard lock(mu_);
        return Flush() ? 0 : -1;
    }

private:
    static constexpr std::size_t kFlushAt = 64 * 1024;

    bool Flush() { return Emit(pending_.size()) && to_->pubsync() == 0; }
    // The first `n` pending bytes, filtered.
    bool Emit(std::size_t n) {
        if (n == 0) return true;
        const std::string out = ReadableLines(std::string_view(pending_).substr(0, n));
        pending_.erase(0, n);
        const auto len = static_cast<std::streamsize>(out.size());
        return to_->sputn(out.data(), len) == len;
    }

    std::mutex mu_;
    std::streambuf* to_;
    std::string pending_;
};

// Never destroyed: the streams are flushed at exit after every static object is gone.
SafeBuf* outBuf = nullptr;
SafeBuf* errBuf = nullptr;

}  // namespace

void InstallTerminalSafeOutput() {
    if (outBuf) return;
    outBuf = new SafeBuf(std::cout.rdbuf());
    errBuf = new SafeBuf(std::cerr.rdbuf());
    std::cout.rdbuf(outBuf);
    std::cerr.rdbuf(errBuf);
}

std::ostream& RawOut() {
    static std::ostream raw(outBuf ? outBuf->target() : std::cout.rdbuf());
    if (outBuf) std::cout.flush();  // what was printed before comes first
    return raw;
}

std::ostream& RawErr() {
    static std::ostream raw(errBuf ? errBuf->target() : std::cerr.rdbuf());
    if (errBuf) std::cerr.flush();
    return raw;
}

}  // namespace qx::cli
