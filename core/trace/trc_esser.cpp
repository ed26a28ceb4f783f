#include "trace/trc_esser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qx {

namespace {
constexpr std::string_view kTailA = "  TX >  ", kTailB = "  RX <  ";

constexpr std::uint32_t kWatchedBit = 1u << 24;

// The hex cell of each byte as one word: "XX " in its low three bytes, and in the fourth,
// which the next cell or the line end covers, a mark for the bytes that may change what a
// line is known to hold: T, 0x1C and NUL. One load then serves both the hex line and the test.
struct EsserCells {
    std::uint32_t cell[256]{};
    constexpr EsserCells() {
        for (int i = 0; i < 256; ++i) {
            std::uint32_t c = (i == 'T' || i == 0x1C || i == 0) ? kWatchedBit : 0;
            for (int k = 0; k < 3; ++k) c |= std::uint32_t{static_cast<std::uint8_t>(kTraceCells.hex[i][k])} << (8 * k);
            cell[i] = c;
        }
    }
};
constexpr EsserCells kEsserCells;
}  // namespace

TTrcEsser::TTrcEsser(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {}

// The raw bytes go straight from the chunk when nothing older is pending. Done here rather
// than by RaiseThrough, as its general checks and call cost as much as a short line's bytes.
inline void TTrcEsser::HandOn(char tag, std::string_view raw) {
    if (!TrcRawData.empty()) {
        TrcRawData.append(raw);
        raw = TrcRawData;
    }
    if (onTrEvent) {
        const std::string_view tail = tag == kTagB ? kTailB : kTailA;
        WritePrefix(DebugAscii, tail);
        WritePrefix(DebugHex, tail);
        onTrEvent(DebugAscii.Line(), DebugHex.Line(), raw);
    }
    TrcRawData.clear();
}

// The line state lives in locals while the loop runs, so that writing the line bytes does not
// make the compiler reload it at every byte. Instead of the two rules (longer than 2, and
// either past the limit or holding the end marker) each byte counts down the bytes left
// until the line ends, worked out again only when a watched byte arrives. The loop keeps
// only pointers and that count, so that all of it fits in registers.
void TTrcEsser::Receive(std::string_view chunk) {
    // A line holds at most 41 bytes before it ends, so no step outgrows this room.
    DebugAscii.Room(kMarkedLineMax + 1);
    DebugHex.Room((kMarkedLineMax + 1) * 3);
    char* a = DebugAscii.Cursor();
    char* const text = a - DebugAscii.size();  // where the line's text begins
    char* h = DebugHex.Cursor();
    Seen seen = seen_;
    auto leftAt = [](const Seen& s, std::size_t len) -> std::size_t {
        if (s.fs ? s.tt : s.t) return std::max<std::size_t>(len, 3) - len;
        return (s.fs ? kMarkedLineMax : kShortLineMax) + 1 - len;
    };
    // A line still open with its end marker seen is shorter than 3.
    std::size_t left = leftAt(seen, static_cast<std::size_t>(a - text));
    const char* rawFrom = chunk.data();  // chunk bytes before it went with a line

    // Rare: a watched byte c just put in the line.
    auto note = [&](char c) {
        if (seen.nul) return;
        const auto len = static_cast<std::size_t>(a - text);
        if (c == '\0') {
            seen.nul = true;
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
        left = leftAt(seen, len);
    };
    auto step = [&](char tag, const char* at) {
        const char c = *at;
        const std::uint32_t cell = kEsserCells.cell[static_cast<unsigned char>(c)];
        *a++ = c;
        std::memcpy(h, &cell, 4);
        h += 3;
        --left;
        if (cell & kWatchedBit) [[unlikely]]
            note(c);
        if (left != 0) [[likely]]
            return;
        DebugAscii.SetCursor(a);
        DebugHex.SetCursor(h);
        HandOn(tag, std::string_view(rawFrom, static_cast<std::size_t>(at + 1 - rawFrom)));
        rawFrom = at + 1;
        DebugAscii.Clear();
        DebugHex.Clear();
        a = text;
        h = DebugHex.Cursor();
        seen = {};
        left = kShortLineMax + 1;
    };

    // Pairs of tag and data byte; a byte in tag position that is neither A nor B is dropped
    // and the next byte read as a tag again. A pair cut by the chunk end is finished by the
    // first byte of the next chunk, with its tag kept in Channel.
    const char* q = chunk.data();
    const char* const end = q + chunk.size();
    if (DataByte && q != end) {
        DataByte = false;
        step(Channel, q++);
    }
    while (end - q >= 2) {
        const char tag = *q;
        if (tag != kTagA && tag != kTagB) [[unlikely]] {
            ++q;
            continue;
        }
        step(tag, q + 1);
        q += 2;
    }
    if (q != end) {
        Channel = *q;
        DataByte = Channel == kTagA || Channel == kTagB;
    }
    DebugAscii.SetCursor(a);
    DebugHex.SetCursor(h);
    seen_ = seen;
    TrcRawData.append(rawFrom, static_cast<std::size_t>(end - rawFrom));
}

}  // namespace qx
