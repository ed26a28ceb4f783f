/*
 * Keeps the newest pairs in two parallel deques trimmed from the front. It also keeps a running
 * count of dropped pairs and the widest line ever added; only Clear resets these. Append merges a
 * whole batch under the same limit, and FindTraceLine searches the pairs as readable text.
 * DecodeTraceBytes runs a recording through a newly made decoder on a fixed clock, and
 * ReadTraceFile loads a file and gives the system's reason on failure.
 */
#include "trace/trace_line_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "seams/clock.h"
#include "trace/trace_text.h"

namespace qx {

namespace {

constexpr Text kCannotRead{"ERR3060 Trace-Datei %s kann nicht gelesen werden (%s). Bitte Pfad und Leserechte prüfen.",
                           "ERR3060 Cannot read the trace file %s (%s). Check the path and the read permission."};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Holds(std::string_view text, std::string_view lowerQuery) {
    return std::search(text.begin(), text.end(), lowerQuery.begin(), lowerQuery.end(),
                       [](char a, char b) { return Lower(a) == b; }) != text.end();
}

}  // namespace

void TraceLineStore::Add(std::string_view ascii, std::string_view hex) {
    // Makes room for exactly one; e.g. with max_ 100 and 100 stored, 100 - 100 + 1 = 1 goes.
    if (ascii_.size() >= max_) DropOldest(ascii_.size() - max_ + 1);
    ascii_.emplace_back(ascii);
    hex_.emplace_back(hex);
    longestAscii_ = std::max(longestAscii_, ascii.size());
    longestHex_ = std::max(longestHex_, hex.size());
}

std::size_t TraceLineStore::OverflowOf(const TraceLineStore& batch) const {
    const std::size_t total = size() + batch.size();
    // Capped at size(): with max_ 100, 80 stored and a batch of 150, 130 are over but only 80 can
    // go; Append skips the other 50 from the batch.
    return total > max_ ? std::min(total - max_, size()) : 0;
}

void TraceLineStore::Append(TraceLineStore& batch) {
    DropOldest(OverflowOf(batch));
    // A batch larger than the limit brings only its newest lines.
    const std::size_t skip = batch.size() > max_ ? batch.size() - max_ : 0;
    // Skipped batch lines and those the batch had already dropped both count as dropped here.
    dropped_ += skip + batch.dropped_;
    std::move(batch.ascii_.begin() + static_cast<std::ptrdiff_t>(skip), batch.ascii_.end(), std::back_inserter(ascii_));
    std::move(batch.hex_.begin() + static_cast<std::ptrdiff_t>(skip), batch.hex_.end(), std::back_inserter(hex_));
    longestAscii_ = std::max(longestAscii_, batch.longestAscii_);
    longestHex_ = std::max(longestHex_, batch.longestHex_);
    batch.Clear();
}

void TraceLineStore::DropOldest(std::size_t n) {
    n = std::min(n, ascii_.size());
    ascii_.erase(ascii_.begin(), ascii_.begin() + static_cast<std::ptrdiff_t>(n));
    hex_.erase(hex_.begin(), hex_.begin() + static_cast<std::ptrdiff_t>(n));
    dropped_ += n;
}

void TraceLineStore::Clear() {
    ascii_.clear();
    hex_.clear();
    dropped_ = 0;
    longestAscii_ = longestHex_ = 0;
}

TraceRecording TraceLineStore::ToRecording(std::string raw) const {
    TraceRecording rec;
    rec.raw = std::move(raw);
    rec.ascii.assign(ascii_.begin(), ascii_.end());
    rec.hex.assign(hex_.begin(), hex_.end());
    return rec;
}

std::optional<std::size_t> FindTraceLine(const TraceLineStore& lines, std::string_view utf8Query, std::size_t from,
                                         bool forward) {
    const std::size_t n = lines.size();
    if (n == 0 || utf8Query.empty()) return std::nullopt;
    std::string query(utf8Query);
    std::transform(query.begin(), query.end(), query.begin(), Lower);
    // A start out of range begins at the first pair going forward or at the last going back.
    std::size_t i = from < n ? from : (forward ? 0 : n - 1);
    for (std::size_t step = 0; step < n; ++step) {
        // Each line is converted with ReadableCp1252 at every compare; Lower touches only A to Z,
        // so other characters must match exactly.
        if (Holds(ReadableCp1252(lines.Ascii(i)), query) || Holds(ReadableCp1252(lines.Hex(i)), query)) return i;
        // Going back adds n - 1 before the modulo, so index 0 wraps to n - 1 without going below
        // zero.
        i = forward ? (i + 1) % n : (i + n - 1) % n;
    }
    return std::nullopt;
}

void DecodeTraceBytes(TraceDecoderKind kind, std::string_view recording, TraceLineStore& into) {
    DecodeTraceBytes(kind, recording, [&into](std::string_view ascii, std::string_view hex) { into.Add(ascii, hex); });
}

void DecodeTraceBytes(TraceDecoderKind kind, std::string_view recording,
                      const std::function<void(std::string_view ascii, std::string_view hex)>& line) {
    // The raw file carries no time stamps, so every line gets the same one.
    FakeClock clock(LocalTime{2000, 1, 1, 0, 0, 0, 0, 6});
    auto decoder = MakeTraceDecoder(kind, clock);
    decoder->onTrEvent = [&line](std::string_view ascii, std::string_view hex, std::string_view) {
        // Events with both lines empty only carry raw bytes and are dropped.
        if (!ascii.empty() || !hex.empty()) line(ascii, hex);
    };
    DecodeRecording(*decoder, recording);
}

bool ReadTraceFile(const std::filesystem::path& path, std::string& bytes, std::string* reason) {
    std::error_code ec;
    // A directory is rejected first with EISDIR's text; if the check itself fails, the error is
    // ignored and opening the file decides.
    if (std::filesystem::is_directory(path, ec)) {
        if (reason) *reason = std::strerror(EISDIR);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only bad() counts as failure, because reading to the end sets eof and fail but not bad.
    if (in.bad()) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    return true;
}

std::string CannotReadTraceText(Lang lang, const std::string& path, const std::string& reason) {
    return Fmt(kCannotRead, lang, path, reason);
}

}  // namespace qx
