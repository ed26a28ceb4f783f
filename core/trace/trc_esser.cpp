#include "trace/trc_esser.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qx {

namespace {
constexpr std::string_view kTailA = "  TX >  ", kTailB = "  RX <  ";

// Bytes that may change what a line is known to hold: T, 0x1C and NUL. Once a NUL is in the
// line none does, so the watch switches to the empty table and the step stays one test.
constexpr std::array<bool, 256> kWatched = [] {
    std::array<bool, 256> w{};
    w['T'] = w[0x1C] = w[0] = true;
    return w;
}();
constexpr std::array<bool, 256> kUnwatched{};

}  // namespace

TTrcEsser::TTrcEsser(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {}

// The line state lives in locals while the loop runs, so that writing the line bytes does not
// make the compiler reload it at every byte. Instead of the two rules (longer than 2, and
// either past the limit or holding the end marker) each byte compares the length with the one
// length at which the line ends, worked out again only when a watched byte arrives.
void TTrcEsser::Receive(std::string_view chunk) {
    BeginChunk(chunk);
    // A line holds at most 41 bytes before it ends, so no step outgrows this room.
    DebugAscii.Room(kMarkedLineMax + 1);
    DebugHex.Room((kMarkedLineMax + 1) * 3);
    char* a = DebugAscii.Cursor();
    char* h = DebugHex.Cursor();
    std::size_t len = DebugAscii.size();
    Seen seen = seen_;
    const bool* watch = seen.nul ? kUnwatched.data() : kWatched.data();
    auto endLenOf = [](const Seen& s, std::size_t at) -> std::size_t {
        if (s.fs ? s.tt : s.t) return std::max<std::size_t>(at, 3);
        return (s.fs ? kMarkedLineMax : kShortLineMax) + 1;
    };
    // A line still open with its end marker seen is shorter than 3.
    std::size_t endLen = endLenOf(seen, 0);

    // Rare: a watched byte c just put as the len-th byte of the line.
    auto note = [&](char c) {
        if (c == '\0') {
            seen.nul = true;
            watch = kUnwatched.data();
        } else {
            // No NUL so far, so the byte before is the line's own.
            const char prev = len >= 2 ? a[-2] : '\0';
            if (c == 'T') {
                seen.t = true;
                seen.tt |= prev == 'T';
            } else {
                seen.fs |= prev == '\x1C';
            }
        }
        endLen = endLenOf(seen, len);
    };
    auto step = [&](char tag, char c, std::size_t pos) {
        const auto u = static_cast<unsigned char>(c);
        *a++ = c;
        std::memcpy(h, kTraceCells.hex[u], 4);
        h += 3;
        ++len;
        if (watch[u]) [[unlikely]]
            note(c);
        if (len < endLen) [[likely]]
            return;
        DebugAscii.SetCursor(a);
        DebugHex.SetCursor(h);
        RaiseThrough(DebugAscii, DebugHex, tag == kTagB ? kTailB : kTailA, pos);
        DebugAscii.Clear();
        DebugHex.Clear();
        a = DebugAscii.Cursor();
        h = DebugHex.Cursor();
        len = 0;
        seen = {};
        watch = kWatched.data();
        endLen = kShortLineMax + 1;
    };

    WalkTagPairs(chunk, DataByte, Channel, [](char, std::size_t) {}, step);
    DebugAscii.SetCursor(a);
    DebugHex.SetCursor(h);
    seen_ = seen;
    EndChunk();
}

}  // namespace qx
