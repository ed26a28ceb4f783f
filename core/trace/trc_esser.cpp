#include "trace/trc_esser.h"

namespace qx {

namespace {
constexpr std::string_view kTailA = "  TX >  ", kTailB = "  RX <  ";
}

TTrcEsser::TTrcEsser(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {}

void TTrcEsser::Receive(std::string_view chunk) {
    BeginChunk(chunk);
    // A line holds at most 41 bytes before it ends, so no step outgrows this room.
    DebugAscii.Room(kMarkedLineMax + 1);
    DebugHex.Room((kMarkedLineMax + 1) * 3);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const char c = chunk[i];
        if (DataByte) {
            DataByte = false;
            ChannelByte(c, i);
        } else {
            Channel = c;
            DataByte = c == kTagA || c == kTagB;
        }
    }
    EndChunk();
}

void TTrcEsser::ChannelByte(char c, std::size_t pos) {
    DebugAscii.Put(c);
    DebugHex.PutHex(static_cast<std::uint8_t>(c));
    if (!seen_.nul) {
        seen_.nul = c == '\0';
        seen_.t |= c == 'T';
        seen_.tt |= c == 'T' && seen_.prev == 'T';
        seen_.fs |= c == '\x1C' && seen_.prev == '\x1C';
        seen_.prev = c;
    }
    if (!LineEnds()) return;
    RawThrough(pos);
    Raise(DebugAscii, DebugHex, Channel == kTagB ? kTailB : kTailA);
    Reset();
}

bool TTrcEsser::LineEnds() const {
    const std::size_t len = DebugAscii.size();
    if (len <= 2) return false;
    if (seen_.fs) return seen_.tt || len > kMarkedLineMax;
    return seen_.t || len > kShortLineMax;
}

void TTrcEsser::Reset() {
    DebugAscii.Clear();
    DebugHex.Clear();
    seen_ = {};
}

}  // namespace qx
