#pragma once
// ESPA decoder: an untagged ESPA 4.4.4 line whose top bit tells the direction, or, once a
// line begins with "AT", the modem line of a GSM-equipped interface.
#include "trace/trace_decoder.h"

namespace qx {

class TTrcEspa : public TraceDecoder {
public:
    explicit TTrcEspa(const Clock& clock);
    void OnTimer() override;

    bool GSMTrace() const { return GSMTrace_; }

    static constexpr int kQuietTicks = 10;
    // A line is cut at this many bytes even when the line never pauses.
    static constexpr std::size_t kLineMaxBytes = 256;

protected:
    void Receive(std::string_view chunk) override;

private:
    void EspaChunk(std::string_view chunk);
    void GsmChunk(std::string_view chunk);
    void FlushLine();
    inline void HandOn(const char* asciiEnd, const char* hexEnd, bool rx);

    bool GSMTrace_ = false;
    bool rxActive = false;
    int EspaTimerCount = 0;
    MarkerWatch crWatch_{"<CR>"};
};

}  // namespace qx
