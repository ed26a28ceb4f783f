#include "trace/trc_esser.h"

#include <cstring>

namespace qx {

namespace {
constexpr std::string_view kTailA = "  TX >  ", kTailB = "  RX <  ";
}

TTrcEsser::TTrcEsser(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {}

// The line state lives in locals while the loop runs, so that writing the line bytes does not
// make the compiler reload it at every byte.
void TTrcEsser::Receive(std::string_view chunk) {
    BeginChunk(chunk);
    // A line holds at most 41 bytes before it ends, so no step outgrows this room.
    DebugAscii.Room(kMarkedLineMax + 1);
    DebugHex.Room((kMarkedLineMax + 1) * 3);
    char* a = DebugAscii.Cursor();
    char* h = DebugHex.Cursor();
    std::size_t len = DebugAscii.size();
    Seen seen = seen_;
    // The line ends once longer than 2 and either past the limit or holding its end marker.
    bool ends = seen.fs ? seen.tt : seen.t;
    std::size_t limit = seen.fs ? kMarkedLineMax : kShortLineMax;
    WalkTagPairs(
        chunk, DataByte, Channel, [](char, std::size_t) {},
        [&](char tag, char c, std::size_t pos) {
            *a++ = c;
            std::memcpy(h, kTraceCells.hex[static_cast<unsigned char>(c)], 4);
            h += 3;
            ++len;
            if (!seen.nul) {
                // Only T, 0x1C and NUL change what the line is known to hold.
                if (c == 'T' || c == '\x1C' || c == '\0') {
                    seen.nul = c == '\0';
                    seen.t |= c == 'T';
                    seen.tt |= c == 'T' && seen.prev == 'T';
                    seen.fs |= c == '\x1C' && seen.prev == '\x1C';
                    ends = seen.fs ? seen.tt : seen.t;
                    limit = seen.fs ? kMarkedLineMax : kShortLineMax;
                }
                seen.prev = c;
            }
            if (len <= 2 || !(ends || len > limit)) return;
            DebugAscii.SetCursor(a);
            DebugHex.SetCursor(h);
            RaiseThrough(DebugAscii, DebugHex, tag == kTagB ? kTailB : kTailA, pos);
            DebugAscii.Clear();
            DebugHex.Clear();
            a = DebugAscii.Cursor();
            h = DebugHex.Cursor();
            len = 0;
            seen = {};
            ends = false;
            limit = kShortLineMax;
        });
    DebugAscii.SetCursor(a);
    DebugHex.SetCursor(h);
    seen_ = seen;
    EndChunk();
}

}  // namespace qx
