#include "trace/trc_redbus.h"

namespace qx {

namespace {
constexpr char kSTX = 0x02, kETX = 0x03;
}

void TTrcRedbus::Receive(std::string_view chunk) {
    for (char c : chunk) {
        DebugAscii.push_back(c);
        AppendHexBlank(DebugHex, static_cast<std::uint8_t>(c));
        // The first STX before any NUL; once found its place never changes.
        if (StxPos == 0 && !nulSeen_) {
            if (c == kSTX) StxPos = static_cast<int>(DebugAscii.size());
            if (c == '\0') nulSeen_ = true;
        }
        if (StxPos > 0 && DebugAscii.size() >= static_cast<std::size_t>(StxPos) + 2)
            strLen = static_cast<unsigned char>(DebugAscii[StxPos]);
        if (strLen > 0 && DebugAscii.size() == static_cast<std::size_t>(strLen) + 2) FlushLine();
    }
    TrcRawData.append(chunk);
    if (TrcRawData.size() > kRawFlushAbove) FlushLine();
}

void TTrcRedbus::BuildReadable(std::string& out) const {
    out.clear();
    const std::string_view s = DebugAscii;
    if (s.empty() || s[0] != kSTX) return;
    out += "<STX>";
    const std::size_t n = s.size();
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (i == 1 || i == 2) {
            out += ' ';
            out += ByteToHex(b);
        } else if (i == 3) {
            if (b == 'I') {
                out += " <HB> ";
            } else if (b == 'E') {
                out += " <DATA> ";
            } else {
                out += ' ';
                out += ByteToHex(b);
                out += ' ';
            }
        } else if (i == n - 2 && b == kETX) {
            out += " <ETX>";
        } else if (i == n - 1) {
            out += ' ';
            out += ByteToHex(b);
        } else {
            out.push_back(static_cast<char>(b));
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
    PutPrefix(prefix_, " > ");
    Raise(prefix_, readable_, DebugHex);
    DebugAscii.clear();
    DebugHex.clear();
}

}  // namespace qx
