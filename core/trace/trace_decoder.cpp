#include "trace/trace_decoder.h"

#include <algorithm>

namespace qx {

TraceDecoder::TraceDecoder(const Clock& clock) : clock_(clock), timer_(clock, kTickMs) { timer_.SetEnabled(true); }

void TraceDecoder::OnRxChar(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kReadBufferSize);
        Receive(bytes.substr(0, n));
        HandOnExcessRaw();
        bytes.remove_prefix(n);
    }
}

void TraceDecoder::Poll() {
    timer_.Poll([this] { OnTimer(); });
}

void TraceDecoder::PutPrefix(std::string& out, std::string_view tail) const {
    out.clear();
    AppendTimeMs(out, clock_.Local());
    out.append(tail);
}

void TraceDecoder::Raise(std::string_view prefix, std::string_view ascii, std::string_view hex) {
    if (onTrEvent) {
        outAscii_.assign(prefix);
        outAscii_.append(ascii);
        outHex_.assign(prefix);
        outHex_.append(hex);
        onTrEvent(outAscii_, outHex_, TrcRawData);
    }
    TrcRawData.clear();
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

void TraceDecoder::RawThrough(std::size_t i) {
    if (i < rawDone_ || i >= rawChunk_.size()) return;
    TrcRawData.append(rawChunk_.substr(rawDone_, i + 1 - rawDone_));
    rawDone_ = i + 1;
}

void TraceDecoder::EndChunk() {
    if (rawDone_ < rawChunk_.size()) TrcRawData.append(rawChunk_.substr(rawDone_));
    rawChunk_ = {};
    rawDone_ = 0;
}

}  // namespace qx
