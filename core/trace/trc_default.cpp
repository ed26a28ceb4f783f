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
    const std::size_t n = chunk.size();
    pos_ = 0;
    while (pos_ < n) {
        if (!DataByte) {
            Tag(chunk[pos_]);
            ++pos_;
            continue;
        }
        DataByte = false;
        const int index = Channel == kTagA ? 0 : Channel == kTagB ? 1 : -1;
        if (index < 0) {
            ++pos_;
            continue;
        }
        // The run of pairs with this channel's tag, up to the buffer's flush point.
        std::string& buf = chan_[index].ReceiveStr;
        for (;;) {
            buf.push_back(chunk[pos_]);
            if (buf.size() > kChannelMax) {
                FlushChannel(index);
                break;
            }
            if (pos_ + 2 >= n || chunk[pos_ + 1] != Channel) break;
            pos_ += 2;
        }
        ++pos_;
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
    RawThrough(pos_);
    Raise(DebugAscii, DebugHex, index == 1 ? kTailB : kTailA);
    DebugAscii.Clear();
    DebugHex.Clear();
}

}  // namespace qx
