#pragma once
// Esser decoder: channel-tagged panel traffic cut at the telegram end letter "T" (or "TT"
// in lines carrying the 0x1C 0x1C marker) or at 20 (40) characters.
#include "trace/trace_decoder.h"

namespace qx {

class TTrcEsser : public TraceDecoder {
public:
    explicit TTrcEsser(const Clock& clock);

    static constexpr std::size_t kShortLineMax = 20;
    static constexpr std::size_t kMarkedLineMax = 40;

protected:
    void Receive(std::string_view chunk) override;

private:
    // What the line holds before its first NUL: the 0x1C 0x1C marker, "T", "TT".
    struct Seen {
        bool nul = false, fs = false, t = false, tt = false;
    };

    // Hands on the finished line of channel tag with the raw bytes since the last line.
    void HandOn(char tag, std::string_view raw);

    bool DataByte = false;
    char Channel = 0;
    Seen seen_;
};

}  // namespace qx
