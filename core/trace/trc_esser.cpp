#include "trace/trc_esser.h"

namespace qx {

void TTrcEsser::Receive(std::string_view chunk) {
    BeginChunk(chunk);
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
    DebugAscii.push_back(c);
    AppendHexBlank(DebugHex, static_cast<std::uint8_t>(c));
    if (!seen_.nul) {
        seen_.nul = c == '\0';
        seen_.t |= c == 'T';
        seen_.tt |= c == 'T' && seen_.prev == 'T';
        seen_.fs |= c == '\x1C' && seen_.prev == '\x1C';
        seen_.prev = c;
    }
    if (!LineEnds()) return;
    RawThrough(pos);
    PutPrefix(prefix_, Channel == kTagB ? "  RX <  " : "  TX >  ");
    Raise(prefix_, DebugAscii, DebugHex);
    Reset();
}

bool TTrcEsser::LineEnds() const {
    const std::size_t len = DebugAscii.size();
    if (len <= 2) return false;
    if (seen_.fs) return seen_.tt || len > kMarkedLineMax;
    return seen_.t || len > kShortLineMax;
}

void TTrcEsser::Reset() {
    DebugAscii.clear();
    DebugHex.clear();
    seen_ = {};
}

}  // namespace qx
