#include "trace/trc_redbus.h"

namespace qx {

namespace {
constexpr char kSTX = 0x02, kETX = 0x03;
constexpr std::string_view kTail = " > ";
}  // namespace

TTrcRedbus::TTrcRedbus(const Clock& clock) : TraceDecoder(clock, kTail.size()), readable_(PrefixLen()) {}

void TTrcRedbus::Receive(std::string_view chunk) {
    // The line grows by at most this chunk before the flush behind it.
    DebugAscii.Room(chunk.size());
    DebugHex.Room(chunk.size() * 3);
    for (char c : chunk) {
        DebugAscii.Put(c);
        const std::string_view line = DebugAscii.Text();
        DebugHex.PutHex(static_cast<std::uint8_t>(c));
        // The first STX before any NUL; once found its place never changes.
        if (StxPos == 0 && !nulSeen_) {
            if (c == kSTX) StxPos = static_cast<int>(line.size());
            if (c == '\0') nulSeen_ = true;
        }
        if (StxPos > 0 && line.size() >= static_cast<std::size_t>(StxPos) + 2)
            strLen = static_cast<unsigned char>(line[StxPos]);
        if (strLen > 0 && line.size() == static_cast<std::size_t>(strLen) + 2) FlushLine();
    }
    TrcRawData.append(chunk);
    if (TrcRawData.size() > kRawFlushAbove) FlushLine();
}

void TTrcRedbus::BuildReadable(TraceLine& out) const {
    out.Clear();
    const std::string_view s = DebugAscii.Text();
    if (s.empty() || s[0] != kSTX) return;
    out.Room(s.size() * 3 + 16);
    out.Put("<STX>");
    const std::size_t n = s.size();
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (i == 1 || i == 2) {
            out.Put(' ');
            out.Put(ByteToHex(b));
        } else if (i == 3) {
            if (b == 'I') {
                out.Put(" <HB> ");
            } else if (b == 'E') {
                out.Put(" <DATA> ");
            } else {
                out.Put(' ');
                out.Put(ByteToHex(b));
                out.Put(' ');
            }
        } else if (i == n - 2 && b == kETX) {
            out.Put(" <ETX>");
        } else if (i == n - 1) {
            out.Put(' ');
            out.Put(ByteToHex(b));
        } else {
            out.Put(static_cast<char>(b));
        }
    }
}

void TTrcRedbus::FlushLine() {
    // A stale length must not cut the next line, whichever way this one ended.
    StxPos = 0;
    strLen = 0;
    nulSeen_ = false;
    if (DebugAscii.empty()) return;
    BuildReadable(readable_);
    Raise(readable_, DebugHex, kTail);
    DebugAscii.Clear();
    DebugHex.Clear();
}

}  // namespace qx
