#pragma once
// Default decoder: a channel-tagged stream (tag A or B before each data byte) cut into one
// line per direction change, per 256 bytes or per 1.1 s of silence.
#include "trace/trace_decoder.h"

namespace qx {

class TTrcDefault : public TraceDecoder {
public:
    explicit TTrcDefault(const Clock& clock);
    void OnTimer() override;

    static constexpr std::size_t kChannelMax = 255;  // flushed at the 256th byte
    static constexpr int kQuietTicks = 10;           // flushed at the 11th quiet tick

protected:
    void Receive(std::string_view chunk) override;

private:
    void FlushChannel(int index);

    char Channel = 0;
    char LastChannel = 0;
    bool DataByte = false;
    int TrcTimerCount = 0;
    TTraceDataRec chan_[2];
    std::size_t pos_ = 0;
};

}  // namespace qx
