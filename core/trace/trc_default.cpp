#include "trace/trc_default.h"

namespace qx {

void TTrcDefault::Receive(std::string_view chunk) {
    TrcTimerCount = 0;
    BeginChunk(chunk);
    for (pos_ = 0; pos_ < chunk.size(); ++pos_) {
        const char c = chunk[pos_];
        if (!DataByte) {
            Tag(c);
            continue;
        }
        DataByte = false;
        const int index = Channel == kTagA ? 0 : Channel == kTagB ? 1 : -1;
        if (index < 0) continue;
        std::string& buf = chan_[index].ReceiveStr;
        buf.push_back(c);
        if (buf.size() > kChannelMax) FlushChannel(index);
    }
    EndChunk();
}

void TTrcDefault::Tag(char tag) {
    Channel = tag;
    if (tag != kTagA && tag != kTagB) return;  // out of step: the next byte is a tag again
    const char other = tag == kTagA ? kTagB : kTagA;
    if (LastChannel == other) FlushChannel(other == kTagA ? 0 : 1);
    DataByte = true;
    LastChannel = tag;
}

void TTrcDefault::OnTimer() {
    if (++TrcTimerCount <= kQuietTicks) return;
    TrcTimerCount = 0;
    FlushChannel(0);
    FlushChannel(1);
}

void TTrcDefault::FlushChannel(int index) {
    DebugAscii.clear();
    DebugHex.clear();
    std::string& buf = chan_[index].ReceiveStr;
    if (buf.empty()) return;
    AppendControlCharsToText(DebugAscii, buf);
    AppendHexBlank(DebugHex, buf);
    buf.clear();
    RawThrough(pos_);
    PutPrefix(prefix_, index == 1 ? " RX < " : " TX > ");
    Raise(prefix_, DebugAscii, DebugHex);
    DebugAscii.clear();
    DebugHex.clear();
}

}  // namespace qx
