#include "trace/trc_default.h"

namespace qx {

namespace {
constexpr std::string_view kTailA = " TX > ", kTailB = " RX < ";
}

TTrcDefault::TTrcDefault(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {
    for (auto& c : chan_) c.ReceiveStr.reserve(kChannelMax + 1);
}

void TTrcDefault::Receive(std::string_view chunk) {
    TrcTimerCount = 0;
    BeginChunk(chunk);
    char last = LastChannel;
    std::string* buf = &chan_[last == kTagB ? 1 : 0].ReceiveStr;
    WalkTagPairs(
        chunk, DataByte, Channel,
        [&](char tag, std::size_t pos) {
            if (tag == last) return;
            if (last == kTagA || last == kTagB) {
                pos_ = pos;
                FlushChannel(last == kTagA ? 0 : 1);
            }
            last = tag;
            buf = &chan_[tag == kTagB ? 1 : 0].ReceiveStr;
        },
        [&](char, char c, std::size_t pos) {
            buf->push_back(c);
            if (buf->size() > kChannelMax) {
                pos_ = pos;
                FlushChannel(buf == &chan_[0].ReceiveStr ? 0 : 1);
            }
        });
    LastChannel = last;
    EndChunk();
}

void TTrcDefault::OnTimer() {
    if (++TrcTimerCount <= kQuietTicks) return;
    NewPass();
    TrcTimerCount = 0;
    FlushChannel(0);
    FlushChannel(1);
}

void TTrcDefault::FlushChannel(int index) {
    std::string& buf = chan_[index].ReceiveStr;
    if (buf.empty()) return;
    DebugAscii.Clear();
    DebugHex.Clear();
    DebugAscii.AppendNamed(buf);
    DebugAscii.CutLine(DebugAscii.PrefixLen() + kTraceTextMax);
    DebugHex.AppendHex(buf);
    buf.clear();
    RaiseThrough(DebugAscii, DebugHex, index == 1 ? kTailB : kTailA, pos_);
    DebugAscii.Clear();
    DebugHex.Clear();
}

}  // namespace qx
