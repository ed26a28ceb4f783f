#include "trace/trc_redbus.h"

#include <algorithm>
#include <cstring>

namespace qx {

namespace {
constexpr char kSTX = 0x02, kETX = 0x03;
constexpr std::string_view kTail = " > ";
constexpr std::size_t kCutAt = TTrcRedbus::kRawFlushAbove + 1;

// The line size at which a line of `size` bytes ends: where its frame's length is reached, or
// after 80 bytes that no frame from the line's first byte accounts for. Every byte of a line
// is raw data of that line, so the cut is the one after 80 raw bytes.
constexpr std::size_t EndAt(std::size_t stxPos, std::size_t len, std::size_t size) {
    const std::size_t frameEnd = len + 2;
    const bool open = len > 0 && size < frameEnd;
    if (open && stxPos == 1) return frameEnd;
    return open ? std::min(frameEnd, kCutAt) : kCutAt;
}
}  // namespace

TTrcRedbus::TTrcRedbus(const Clock& clock) : TraceDecoder(clock, kTail.size()), readable_(PrefixLen()) {}

// The frame state and write positions live in locals while the loop runs, so that writing
// the line bytes does not make the compiler reload them at every byte. Every rule acts at the
// byte that completes it, so how the bytes were cut into receive events changes no line: a
// recording decoded offline gives the lines seen live.
void TTrcRedbus::Receive(std::string_view chunk) {
    BeginChunk(chunk);
    // The line grows by at most this chunk before the flush behind it.
    DebugAscii.Room(chunk.size());
    DebugHex.Room(chunk.size() * 3);
    char* a = DebugAscii.Cursor();
    char* h = DebugHex.Cursor();
    const char* line = DebugAscii.Text().data();
    std::size_t stxPos = static_cast<std::size_t>(StxPos);
    std::size_t len = static_cast<std::size_t>(strLen);
    bool nul = nulSeen_;
    const char* p = chunk.data();
    const std::size_t n = chunk.size();
    for (std::size_t i = 0; i < n;) {
        const auto size = static_cast<std::size_t>(a - line);
        // Once the STX search is over and the length byte read, nothing but the line size can
        // end the line: the bytes before that size go in one step.
        if (stxPos == 0 ? nul : size >= stxPos + 2) {
            const std::size_t endAt = EndAt(stxPos, len, size);
            if (endAt > size + 1) {
                const std::size_t k = std::min(endAt - 1 - size, n - i);
                std::memcpy(a, p + i, k);
                for (std::size_t j = 0; j < k; ++j, h += 3)
                    std::memcpy(h, kTraceCells.hex[static_cast<unsigned char>(p[i + j])], 4);
                a += k;
                i += k;
                continue;
            }
        }
        const char c = p[i++];
        *a++ = c;
        std::memcpy(h, kTraceCells.hex[static_cast<unsigned char>(c)], 4);
        h += 3;
        const std::size_t now = size + 1;
        // The first STX before any NUL; once found its place never changes.
        if (stxPos == 0 && !nul) {
            if (c == kSTX) stxPos = now;
            if (c == '\0') nul = true;
        }
        if (stxPos > 0 && now >= stxPos + 2) len = static_cast<unsigned char>(line[stxPos]);
        if (now == EndAt(stxPos, len, now - 1)) {
            DebugAscii.SetCursor(a);
            DebugHex.SetCursor(h);
            FlushLine(i - 1);
            a = DebugAscii.Cursor();
            h = DebugHex.Cursor();
            stxPos = len = 0;
            nul = false;
        }
    }
    DebugAscii.SetCursor(a);
    DebugHex.SetCursor(h);
    StxPos = static_cast<int>(stxPos);
    strLen = static_cast<int>(len);
    nulSeen_ = nul;
    EndChunk();
}

void TTrcRedbus::BuildReadable(TraceLine& out) const {
    out.Clear();
    const std::string_view s = DebugAscii.Text();
    if (s.empty() || s[0] != kSTX) return;
    out.Room(s.size() + 32);
    out.Put("<STX>");
    const std::size_t n = s.size();
    const auto hexAt = [&](std::size_t i) {
        out.Put(' ');
        out.Put(ByteToHex(static_cast<std::uint8_t>(s[i])));
    };
    if (n > 1) hexAt(1);  // length
    if (n > 2) hexAt(2);  // address
    if (n > 3) {
        if (s[3] == 'I') {
            out.Put(" <HB> ");
        } else if (s[3] == 'E') {
            out.Put(" <DATA> ");
        } else {
            hexAt(3);
            out.Put(' ');
        }
    }
    if (n <= 4) return;
    // The payload as it stands, then ETX and the checksum.
    if (n > 6) out.Put(s.substr(4, n - 6));
    if (n - 2 >= 4) {
        if (s[n - 2] == kETX) {
            out.Put(" <ETX>");
        } else {
            out.Put(s[n - 2]);
        }
    }
    hexAt(n - 1);
}

void TTrcRedbus::FlushLine(std::size_t pos) {
    // A stale length must not cut the next line, whichever way this one ended.
    StxPos = 0;
    strLen = 0;
    nulSeen_ = false;
    if (DebugAscii.empty()) return;
    BuildReadable(readable_);
    RaiseThrough(readable_, DebugHex, kTail, pos);
    DebugAscii.Clear();
    DebugHex.Clear();
}

}  // namespace qx
