#pragma once
// ESPA decoder: an untagged ESPA 4.4.4 line whose top bit tells the direction, or, once a
// line begins with "AT", the modem line of a GSM-equipped interface.
#include "trace/trace_decoder.h"

namespace qx {

// Whether "<CR>" has been written into the modem line being built before its first NUL; it is
// told each piece of text as it is appended.
class CrWatch {
public:
    void Reset() { found_ = nul_ = false; }
    bool Found() const { return found_; }
    // [from, end) was just appended to the line that begins at begin.
    void Appended(const char* begin, const char* from, const char* end);

private:
    bool found_ = false;
    bool nul_ = false;
};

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

    // Write positions of both lines and where their texts begin, kept in locals while a chunk
    // is walked and given back to the lines before anything else looks at them.
    struct Cursors {
        char* a;
        char* h;
        char* text;
        char* hex;
    };
    Cursors OpenLines();
    void CloseLines(const Cursors& c);
    // Hands a non-empty line on, its prefixes written in place, and starts the next; false
    // when the line is empty.
    inline bool HandOn(Cursors& c, bool rx);

    bool GSMTrace_ = false;
    bool rxActive = false;
    int EspaTimerCount = 0;
    CrWatch crWatch_;
    // The direction whose prefix both line buffers hold for the current pass, or -1.
    int prefixFor_ = -1;
};

}  // namespace qx
