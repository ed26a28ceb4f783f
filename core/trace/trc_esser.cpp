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
    const std::size_t old = DebugAscii.size();
    DebugAscii.push_back(c);
    AppendHexBlank(DebugHex, static_cast<std::uint8_t>(c));
    fsWatch_.Appended(DebugAscii, old);
    tWatch_.Appended(DebugAscii, old);
    ttWatch_.Appended(DebugAscii, old);
    if (!LineEnds()) return;
    RawThrough(pos);
    PutPrefix(prefix_, Channel == kTagB ? "  RX <  " : "  TX >  ");
    Raise(prefix_, DebugAscii, DebugHex);
    Reset();
}

bool TTrcEsser::LineEnds() const {
    const std::size_t len = DebugAscii.size();
    if (len <= 2) return false;
    if (fsWatch_.Found()) return ttWatch_.Found() || len > kMarkedLineMax;
    return tWatch_.Found() || len > kShortLineMax;
}

void TTrcEsser::Reset() {
    DebugAscii.clear();
    DebugHex.clear();
    fsWatch_.Reset();
    tWatch_.Reset();
    ttWatch_.Reset();
}

}  // namespace qx
