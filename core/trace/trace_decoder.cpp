/*
 * Base of every trace decoder. OnRxChar cuts port data into passes of at most kReadBufferSize
 * bytes; each pass gets a fresh time stamp, goes to the derived Receive, and then flushes raw
 * bytes that have grown past the limit. Between BeginChunk and EndChunk the chunk's raw bytes are
 * tracked by position, so RaiseThrough can attach exactly the bytes up to a line's end, and
 * EndChunk keeps the rest pending.
 */
#include "trace/trace_decoder.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace qx {

TraceDecoder::TraceDecoder(const Clock& clock, std::size_t tailLen)
    : DebugAscii(kTimeMsLen + tailLen), DebugHex(kTimeMsLen + tailLen), clock_(clock), tailLen_(tailLen),
      timer_(clock, kTickMs) {
    timer_.SetEnabled(true);
}

void TraceDecoder::OnRxChar(std::string_view bytes) {
    while (!bytes.empty()) {
        NewPass();
        const std::size_t n = std::min(bytes.size(), kReadBufferSize);
        Receive(bytes.substr(0, n));
        HandOnExcessRaw();
        bytes.remove_prefix(n);
    }
}

void TraceDecoder::Poll() {
    timer_.Poll([this] { OnTimer(); });
}

void TraceDecoder::RaiseThrough(TraceLine& ascii, TraceLine& hex, std::string_view tail, std::size_t i) {
    std::string_view raw = TrcRawData;
    // Only bytes not yet handed on count; e.g. rawDone_ 3 and i 7 take substr(3, 5), bytes 3 to 7.
    if (i >= rawDone_ && i < rawChunk_.size()) {
        const std::string_view part = rawChunk_.substr(rawDone_, i + 1 - rawDone_);
        rawDone_ = i + 1;
        if (TrcRawData.empty()) {
            raw = part;
        } else {
            TrcRawData.append(part);
            raw = TrcRawData;
        }
    }
    RaiseWithRaw(ascii, hex, tail, raw);
}

void TraceDecoder::Stamp() {
    WriteTimeMs(stamp_, clock_.Local());
    stampValid_ = true;
}

void TraceDecoder::HandOnExcessRaw() {
    if (TrcRawData.size() < kMaxPendingRaw) return;
    if (onTrEvent) onTrEvent({}, {}, TrcRawData);
    TrcRawData.clear();
}

void TraceDecoder::BeginChunk(std::string_view chunk) {
    rawChunk_ = chunk;
    rawDone_ = 0;
}

void TraceDecoder::EndChunk() {
    if (rawDone_ < rawChunk_.size()) TrcRawData.append(rawChunk_.substr(rawDone_));
    rawChunk_ = {};
    rawDone_ = 0;
}

}  // namespace qx
