// quelix trace decode: a recorded raw trace file as readable and hexadecimal lines.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli_context.h"
#include "help_language.h"
#include "line_output.h"
#include "model/codepage.h"
#include "seams/clock.h"
#include "trace/trace_decoders.h"
#include "trace/trace_recording.h"
#include "trace/trace_text.h"

namespace qx::cli {

namespace {

constexpr Text kCannotRead{"ERR3060 Trace-Datei %s kann nicht gelesen werden (%s). Bitte Pfad und Leserechte prüfen.",
                           "ERR3060 Cannot read the trace file %s (%s). Check the path and the read permission."};

constexpr Text kNotATrace{
    "ERR3066 %s ist keine Trace-Rohdatei (sie beginnt nicht mit \"trcVersion\"). Bitte die .TRC-Datei einer "
    "Aufzeichnung angeben.",
    "ERR3066 %s is not a raw trace file (it does not begin with \"trcVersion\"). Give the .TRC file of a "
    "recording."};

struct DecodeOptions {
    std::string decoder = "default";
    std::string file;
    bool hexOnly = false;
    bool textOnly = false;
};

// Whole read buffers of the decoder, so the pieces are cut where one piece would be cut; 128 KiB
// is still in the cache when the decoder reads what the kernel copied.
constexpr std::size_t kPiece = 32 * TraceDecoder::kReadBufferSize;

// Reads up to `want` bytes, fewer only at the end of the file; empty or the system's reason.
std::string ReadUpTo(int fd, char* buf, std::size_t want, std::size_t& got) {
    got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, buf + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return {};
}

// Feeds the file through the decoder piece by piece, so memory stays the same whatever the file's
// size; `offset` starts behind the version tag. Empty when the whole file was read, else the
// system's reason (a folder fails at its first read). A file that does not begin with a version
// tag is no raw trace: nothing of it is decoded.
std::string DecodeFile(const std::string& path, TraceDecoder& decoder, std::size_t& offset, bool& notTrace) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    std::vector<char> buf(kPiece);
    std::size_t have = 0;
    std::string reason = ReadUpTo(fd, buf.data(), kTraceVersionTagLen, have);
    notTrace = reason.empty() && !StartsWithTraceVersionTag({buf.data(), have});
    offset = kTraceVersionTagLen;
    while (reason.empty() && !notTrace) {
        std::size_t got = 0;
        reason = ReadUpTo(fd, buf.data(), kPiece, got);
        if (!reason.empty()) break;
        decoder.OnRxChar({buf.data(), got});
        if (got < kPiece) break;
    }
    ::close(fd);
    return reason;
}

bool IsTimeStamp(std::string_view s) {
    constexpr std::string_view kShape = "00:00:00.000";
    if (s.size() < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = s[i] >= '0' && s[i] <= '9';
        if (kShape[i] == '0' ? !digit : s[i] != kShape[i]) return false;
    }
    return true;
}

// The times of the pane saved beside a raw trace when it was recorded. A decoded line takes the
// time of the saved line with the same text among the next few; a line the live decoder cut
// otherwise (at a pause) keeps the last time found.
class RecordedTimes {
public:
    explicit RecordedTimes(const std::filesystem::path& pane) : in_(pane, std::ios::binary) {}
    bool Present() const { return in_.is_open(); }

    // line: a printed line from its time stamp on; the stamp becomes the recorded one, which is
    // returned (nullptr while none was found).
    const char* Restamp(char* line, std::size_t len) {
        if (len < kTimeMsLen) return nullptr;
        const std::string_view text(line + kTimeMsLen, len - kTimeMsLen);
        for (std::string s; ahead_.size() < kAhead && std::getline(in_, s);) {
            if (!s.empty() && s.back() == '\r') s.pop_back();
            if (IsTimeStamp(s)) ahead_.push_back(std::move(s));
        }
        for (std::size_t k = 0; k < ahead_.size(); ++k) {
            if (std::string_view(ahead_[k]).substr(kTimeMsLen) != text) continue;
            last_.assign(ahead_[k], 0, kTimeMsLen);
            ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            break;
        }
        if (last_.empty()) return nullptr;
        std::memcpy(line, last_.data(), kTimeMsLen);
        return last_.data();
    }

private:
    static constexpr std::size_t kAhead = 32;
    std::ifstream in_;
    std::deque<std::string> ahead_;
    std::string last_;
};

// ReadableCp1252 turns each byte into a text of its own, so a table of its 256 answers converts
// whole lines the same way.
const ByteTextTable& Readable() {
    static const ByteTextTable table([](unsigned char b) {
        return ReadableCp1252(std::string_view(reinterpret_cast<const char*>(&b), 1));
    });
    return table;
}

// "@", the offset as at least 8 upper-case hexadecimal digits, a blank.
constexpr std::size_t kOffsetMax = 18;
char* WriteOffset(char* p, std::uint64_t offset) {
    *p++ = '@';
    if (offset <= 0xFFFFFFFFu) {
        for (int shift = 24; shift >= 0; shift -= 8, p += 2) std::memcpy(p, kTraceCells.hex[(offset >> shift) & 0xFF], 2);
    } else {
        char digits[16];
        int n = 0;
        for (; offset != 0; offset >>= 4) digits[n++] = "0123456789ABCDEF"[offset & 0xF];
        while (n > 0) *p++ = digits[--n];
    }
    *p++ = ' ';
    return p;
}

// Lines written straight into one buffer, which goes out in large writes.
class OutBuffer {
public:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 20;
    explicit OutBuffer(int fd) : fd_(fd), buf_(kFlushAt) {}

    // Where up to n bytes may be written; then Commit their end.
    char* Room(std::size_t n) {
        if (buf_.size() - len_ < n) {
            Flush();
            if (buf_.size() < n) buf_.resize(n);
        }
        return buf_.data() + len_;
    }
    void Commit(const char* end) { len_ = static_cast<std::size_t>(end - buf_.data()); }
    // False (with error()) once a write failed; what came after a failure is dropped.
    bool Flush() {
        if (error_ == 0) error_ = WriteAll(fd_, buf_.data(), len_);
        len_ = 0;
        return error_ == 0;
    }
    int error() const { return error_; }

private:
    int fd_;
    std::vector<char> buf_;
    std::size_t len_ = 0;
    int error_ = 0;
};

// Prints each line pair a decoder hands on, led by the file offset of the raw bytes that came
// with it. The raw file carries no time stamps: lines are stamped 00:00:00.000 unless the pane
// saved beside the file has their times.
class LinePrinter {
public:
    LinePrinter(const DecodeOptions& o, OutBuffer& out) : o_(o), out_(out) {
        const TraceFileNames names = TraceFileNamesOf(o.file);
        times_.emplace(o.hexOnly ? names.hex : names.text);
        if (!times_->Present()) times_.reset();
    }

    std::size_t offset = 0;

    void Event(std::string_view ascii, std::string_view hex, std::string_view raw) {
        if (!ascii.empty() || !hex.empty()) Print(ascii, hex);
        offset += raw.size();
    }

private:
    void Print(std::string_view ascii, std::string_view hex) {
        char* const line = out_.Room(2 * (kOffsetMax + 1) + table_.Room(ascii.size()) + table_.Room(hex.size()));
        char* p = WriteOffset(line, offset);
        const std::size_t at = static_cast<std::size_t>(p - line);
        const char* stamp = nullptr;
        if (!o_.hexOnly) p = Text(p, ascii, true, stamp);
        if (!o_.textOnly) {  // the flex analysis carries frame text
            if (!o_.hexOnly) p = static_cast<char*>(std::memcpy(p, line, at)) + at;
            p = Text(p, hex, o_.hexOnly, stamp);
        }
        out_.Commit(p);
    }

    // One line's text and its end; the first line of a pair looks up the recorded time, the
    // second takes it over.
    char* Text(char* p, std::string_view bytes, bool first, const char*& stamp) {
        char* const text = p;
        p = table_.Write(p, bytes);
        const auto len = static_cast<std::size_t>(p - text);
        if (first && times_) {
            stamp = times_->Restamp(text, len);
        } else if (stamp && len >= kTimeMsLen) {
            std::memcpy(text, stamp, kTimeMsLen);
        }
        *p++ = '\n';
        return p;
    }

    const DecodeOptions& o_;
    OutBuffer& out_;
    const ByteTextTable& table_ = Readable();
    std::optional<RecordedTimes> times_;
};

void Run(CliContext& ctx, const DecodeOptions& o) {
    FakeClock clock(LocalTime{2000, 1, 1, 0, 0, 0, 0, 6});
    auto decoder = MakeTraceDecoder(*TraceDecoderKindOfName(o.decoder), clock);
    std::cout.flush();
    OutBuffer out(STDOUT_FILENO);
    LinePrinter printer(o, out);
    decoder->onTrEvent = [&printer](std::string_view ascii, std::string_view hex, std::string_view raw) {
        printer.Event(ascii, hex, raw);
    };
    bool notTrace = false;
    if (const std::string reason = DecodeFile(o.file, *decoder, printer.offset, notTrace); !reason.empty()) {
        out.Flush();
        Fail(ctx, Fmt(kCannotRead, ctx.lang(), o.file, reason), 1);
        return;
    }
    if (notTrace) {
        Fail(ctx, Fmt(kNotATrace, ctx.lang(), o.file), 1);
        return;
    }
    DecodeRecording(*decoder, {});  // the end of the file counts as silence
    if (!out.Flush()) Fail(ctx, Fmt(kCannotWriteOut, ctx.lang(), std::strerror(out.error())), 1);
}

CommandRegistration reg(600, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<DecodeOptions>();
    CLI::App* trace = app.add_subcommand("trace", Help(ctx, {"Protokoll-Traces", "Protocol traces"}));
    trace->require_subcommand(1);
    CLI::App* cmd = trace->add_subcommand(
        "decode", Help(ctx, {"Eine aufgezeichnete Trace-Rohdatei (.TRC) in lesbare und Hex-Zeilen dekodieren; die Zeiten stammen "
                             "aus der daneben gespeicherten .txt- (oder .hex-)Datei, wenn es sie gibt",
                             "Decode a recorded raw trace file (.TRC) into readable and hex lines; the times come from "
                             "the .txt (or .hex) file saved beside it, when it is there"}));
    cmd->add_option("--decoder", o->decoder, Help(ctx, {"Decoder: default, espa, esser, flex oder redbus", "Decoder: default, espa, esser, flex or redbus"}))
        ->check(CLI::IsMember({"default", "espa", "esser", "flex", "redbus"}));
    cmd->add_option("FILE", o->file, Help(ctx, {"Trace-Rohdatei", "Raw trace file"}))->required();
    auto* hexOnly = cmd->add_flag("--hex-only", o->hexOnly, Help(ctx, {"Nur die hexadezimalen Zeilen ausgeben", "Print only the hexadecimal lines"}));
    cmd->add_flag("--text-only", o->textOnly, Help(ctx, {"Nur die lesbaren Zeilen ausgeben", "Print only the readable lines"}))->excludes(hexOnly);
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
