#pragma once
// Redbus decoder: untagged VEXO bus frames STX, length, address, type, payload, ETX,
// checksum; one line per frame, anything else cut after 80 raw bytes.
#include "trace/trace_decoder.h"

namespace qx {

class TTrcRedbus : public TraceDecoder {
public:
    explicit TTrcRedbus(const Clock& clock);

    static constexpr std::size_t kRawFlushAbove = 80;

protected:
    void Receive(std::string_view chunk) override;

private:
    // Hands the line on with the chunk's raw bytes up to and including byte pos.
    void FlushLine(std::size_t pos);
    void BuildReadable(TraceLine& out) const;

    int StxPos = 0;  // 1-based, 0 for none
    int strLen = 0;
    bool nulSeen_ = false;
    TraceLine readable_;
};

}  // namespace qx
