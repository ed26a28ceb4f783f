#pragma once
// What every trace decoder shares: the line event, the lines being built, the raw bytes
// since the last event, the receive entry and the 100 ms flush timer.
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "seams/clock.h"
#include "trace/tick_timer.h"
#include "trace/trace_text.h"

namespace qx {

// (AsciiData, HexData, DebugData). An event whose two lines are both empty only hands on
// raw bytes that never became a line; front ends add no line for it.
using TTrEvent = std::function<void(std::string_view, std::string_view, std::string_view)>;

// Frame state of one channel (index 0 channel A, index 1 channel B).
struct TTraceDataRec {
    bool AufNahme = false;
    bool isDLE = false;
    std::string ReceiveStr;
    int Len = 0;
    bool waitCs = false;
};

inline constexpr char kTagA = 'A';
inline constexpr char kTagB = 'B';

// True when the four pairs at p all carry `tag`; their data bytes are then packed into
// `data`, the first one lowest.
inline bool SameTagFour(const char* p, char tag, std::uint32_t& data) {
    static_assert(std::endian::native == std::endian::little, "pairs are unpacked little-endian");
    constexpr std::uint64_t kEven = 0x00FF00FF00FF00FFull;
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if (((w ^ (0x0001000100010001ull * static_cast<unsigned char>(tag))) & kEven) != 0) return false;
    std::uint64_t d = (w >> 8) & kEven;
    d = (d | (d >> 8)) & 0x0000FFFF0000FFFFull;
    d = (d | (d >> 16)) & 0xFFFFFFFFull;
    data = static_cast<std::uint32_t>(d);
    return true;
}

// True when one of the four bytes packed in x is b.
constexpr bool HasByte(std::uint32_t x, unsigned char b) {
    const std::uint32_t y = x ^ (0x01010101u * b);
    return ((y - 0x01010101u) & ~y & 0x80808080u) != 0;
}

// Owners that take no four pairs at once.
struct NoFourPairs {
    bool operator()(char, std::uint32_t, std::size_t) const { return false; }
};

// Walks a channel-tagged chunk pair by pair: onTag(tag, pos) for each A or B tag, then
// onData(tag, byte, pos) for the data byte behind it. A byte in tag position that is neither
// is dropped and the next byte is read as a tag again. dataByte and channel carry the step
// from one chunk to the next. Behind a pair, onFour(tag, packed, pos of the last byte) is
// offered the next four pairs when they carry the same tag (no onTag for them); it either does
// what four onData calls would do and answers true, or changes nothing and answers false.
template <class OnTag, class OnData, class OnFour = NoFourPairs>
inline void WalkTagPairs(std::string_view chunk, bool& dataByte, char& channel, OnTag&& onTag, OnData&& onData,
                         OnFour&& onFour = {}) {
    const std::size_t n = chunk.size();
    const char* p = chunk.data();
    std::size_t i = 0;
    if (dataByte && n > 0) {
        dataByte = false;
        onData(channel, p[0], std::size_t{0});
        i = 1;
    }
    char last = channel;  // kept in a register while the pairs are walked
    while (i + 1 < n) {
        const char tag = p[i];
        last = tag;
        if (tag != kTagA && tag != kTagB) {
            ++i;
            continue;
        }
        onTag(tag, i);
        onData(tag, p[i + 1], i + 1);
        i += 2;
        if constexpr (!std::is_same_v<std::decay_t<OnFour>, NoFourPairs>) {
            std::uint32_t data;
            while (i + 8 <= n && SameTagFour(p + i, tag, data) && onFour(tag, data, i + 7)) i += 8;
        }
    }
    channel = last;
    if (i < n) {
        channel = p[i];
        dataByte = channel == kTagA || channel == kTagB;
        if (dataByte) onTag(channel, i);
    }
}

class TraceDecoder {
public:
    static constexpr int kTickMs = 100;
    static constexpr std::size_t kReadBufferSize = 4096;
    // Raw bytes that never end up in a line are handed on once this many have gathered.
    static constexpr std::size_t kMaxPendingRaw = 64 * 1024;

    // tailLen: length of the separator and direction text behind the time stamp of a line.
    TraceDecoder(const Clock& clock, std::size_t tailLen);
    virtual ~TraceDecoder() = default;
    TraceDecoder(const TraceDecoder&) = delete;
    TraceDecoder& operator=(const TraceDecoder&) = delete;

    TTrEvent onTrEvent;

    // One receive event of the port; more than the read buffer is taken in further passes.
    void OnRxChar(std::string_view bytes);
    // One tick of the 100 ms timer.
    virtual void OnTimer() {}
    // Runs the timer ticks that fell due by the clock.
    void Poll();

    std::string_view PendingAscii() const { return DebugAscii.Text(); }
    const std::string& PendingRaw() const { return TrcRawData; }

protected:
    virtual void Receive(std::string_view chunk) = 0;

    std::size_t PrefixLen() const { return kTimeMsLen + tailLen_; }
    // Every line handed on within one receive pass or timer tick carries the same time,
    // read from the clock once.
    void NewPass() { stampValid_ = false; }
    // Puts time and tail into the prefix areas of both lines, raises onTrEvent with them
    // and the raw bytes and empties the raw bytes.
    void Raise(TraceLine& ascii, TraceLine& hex, std::string_view tail) { RaiseWithRaw(ascii, hex, tail, TrcRawData); }
    // The same for a line raised at byte i of the current chunk: the raw bytes up to and
    // including byte i go with it, straight from the chunk when nothing older is pending.
    void RaiseThrough(TraceLine& ascii, TraceLine& hex, std::string_view tail, std::size_t i);
    void WritePrefix(TraceLine& line, std::string_view tail);
    void HandOnExcessRaw();

    // Raw accounting for decoders that raise lines inside a chunk (see RaiseThrough).
    void BeginChunk(std::string_view chunk);
    void EndChunk();

    TraceLine DebugAscii;
    TraceLine DebugHex;
    std::string TrcRawData;
    const Clock& clock_;

private:
    void Stamp();
    void RaiseWithRaw(TraceLine& ascii, TraceLine& hex, std::string_view tail, std::string_view raw);

    std::size_t tailLen_;
    std::string_view rawChunk_;
    std::size_t rawDone_ = 0;
    TickTimer timer_;
    bool stampValid_ = false;
    char stamp_[kTimeMsLen] = {};
};

// Inline: raised once per line, which for short lines costs as much as the bytes.
inline void TraceDecoder::WritePrefix(TraceLine& line, std::string_view tail) {
    if (!stampValid_) Stamp();
    assert(line.PrefixLen() == kTimeMsLen + tail.size() && tail.size() <= 8);
    char* p = line.PrefixArea();
    std::memcpy(p, stamp_, kTimeMsLen);
    // Tails are 3 to 8 characters: two overlapping fixed-size copies instead of a loop.
    char* t = p + kTimeMsLen;
    const std::size_t n = tail.size();
    if (n >= 4) {
        std::memcpy(t, tail.data(), 4);
        std::memcpy(t + n - 4, tail.data() + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) t[i] = tail[i];
    }
}

inline void TraceDecoder::RaiseWithRaw(TraceLine& ascii, TraceLine& hex, std::string_view tail, std::string_view raw) {
    if (onTrEvent) {
        WritePrefix(ascii, tail);
        WritePrefix(hex, tail);
        onTrEvent(ascii.Line(), hex.Line(), raw);
    }
    TrcRawData.clear();
}

}  // namespace qx
