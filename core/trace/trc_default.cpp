/*
 * Splits a channel-tagged byte stream into trace lines, one per direction. Receive walks tag and
 * data pairs through WalkTagPairs and fills one of two fixed buffers chosen by the tag. A tag
 * change, a full buffer or OnTimer's quiet period sends the buffered bytes to FlushChannel.
 * FlushChannel renders them as named and hex text and raises them with the direction tail. Receive
 * zeroes the tick count, so only ticks that pass without input lead to a flush.
 */
#include "trace/trc_default.h"

#include <cstring>

namespace qx {

namespace {
constexpr std::string_view kTailA = " TX > ", kTailB = " RX < ";
}

TTrcDefault::TTrcDefault(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {
    // Fixed-size channel buffers: Len counts what they hold.
    for (auto& c : chan_) c.ReceiveStr.resize(kChannelMax + 1);
}

// The current channel's fill count lives in a local while the pairs are walked; the other
// channel's stays in its record.
void TTrcDefault::Receive(std::string_view chunk) {
    TrcTimerCount = 0;
    BeginChunk(chunk);
    char last = LastChannel;
    // Any tag other than B, including the initial 0, selects buffer 0.
    int index = last == kTagB ? 1 : 0;
    char* buf = chan_[index].ReceiveStr.data();
    std::size_t len = static_cast<std::size_t>(chan_[index].Len);
    WalkTagPairs(
        chunk, DataByte, Channel,
        [&](char tag, std::size_t pos) {
            if (tag == last) return;
            chan_[index].Len = static_cast<int>(len);
            // Only the channel being left is flushed; before the first A or B tag there is nothing
            // to hand on.
            if (last == kTagA || last == kTagB) {
                pos_ = pos;
                FlushChannel(index);
            }
            last = tag;
            index = tag == kTagB ? 1 : 0;
            buf = chan_[index].ReceiveStr.data();
            len = static_cast<std::size_t>(chan_[index].Len);
        },
        [&](char, char c, std::size_t pos) {
            buf[len++] = c;
            // With 255 bytes held, the 256th byte goes into buf[255], the last slot of the buffer.
            // That makes len 256 and triggers the flush.
            if (len > kChannelMax) {
                chan_[index].Len = static_cast<int>(len);
                pos_ = pos;
                FlushChannel(index);
                len = 0;
            }
        },
        [&](char, std::uint32_t data, std::size_t) {
            if (len + 4 > kChannelMax) return false;  // the channel fills up among these
            std::memcpy(buf + len, &data, 4);
            len += 4;
            return true;
        });
    // The callbacks store len only on a switch or a flush, so it is written back here.
    chan_[index].Len = static_cast<int>(len);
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
    TTraceDataRec& chan = chan_[index];
    if (chan.Len == 0) return;
    const std::string_view buf(chan.ReceiveStr.data(), static_cast<std::size_t>(chan.Len));
    DebugAscii.Clear();
    DebugHex.Clear();
    DebugAscii.AppendNamed(buf);
    // The named line is cut kTraceTextMax characters after its prefix; the hex line keeps every
    // byte.
    DebugAscii.CutLine(DebugAscii.PrefixLen() + kTraceTextMax);
    DebugHex.AppendHex(buf);
    chan.Len = 0;
    RaiseThrough(DebugAscii, DebugHex, index == 1 ? kTailB : kTailA, pos_);
    DebugAscii.Clear();
    DebugHex.Clear();
}

}  // namespace qx
