#include "trace/trc_espa.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qx {

namespace {

constexpr std::string_view kTailRx = " RX < ", kTailTx = " TX > ";

// What the ESPA path writes for a 7-bit value: the trace names of the ESPA control characters,
// every other value stands for itself.
constexpr std::string_view EspaName(int v) {
    switch (v) {
        case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x15: case 0x1E: case 0x1F:
            return ControlCharName(v);
        default: return {};
    }
}

// Each 7-bit value's text, and whether it stands on a line of its own (EOT, ACK, NAK).
struct EspaCells {
    TextCell text[128];
    bool alone[128] = {};
    constexpr EspaCells() {
        for (int v = 0; v < 128; ++v) {
            const char self[1] = {static_cast<char>(v)};
            const std::string_view name = EspaName(v);
            text[v] = TextCell(name.empty() ? std::string_view(self, 1) : name);
        }
        alone[0x04] = alone[0x06] = alone[0x15] = true;
    }
};
constexpr EspaCells kEspa;

constexpr unsigned char kLF = 0x0A, kCR = 0x0D, kACK = 0x06, kSUB = 0x1A;

// What the modem path writes for a byte: three names, else the byte itself (bit 7 kept).
struct GsmCells {
    TextCell text[256];
    TextCell lf{"<LF>"};
    constexpr GsmCells() {
        for (int b = 0; b < 256; ++b) {
            const char self[1] = {static_cast<char>(b)};
            text[b] = TextCell(std::string_view(self, 1));
        }
        text[kACK] = TextCell("<ACK>");
        text[kSUB] = TextCell("<CtrlZ>");
        text[kCR] = TextCell("<CR>");
    }
};
constexpr GsmCells kGsm;

// "AT" at character position 1 to 4 of the line (only the part before a NUL counts).
bool StartsModemCommand(std::string_view line) {
    const std::size_t n = std::min<std::size_t>(line.size(), 5);
    for (std::size_t i = 0; i < n && line[i] != '\0'; ++i)
        if (line[i] == 'T' && i > 0 && line[i - 1] == 'A') return true;
    return false;
}

// Per byte its hex digits and blank, and in the fourth byte its step against the count of
// characters that may still be written without a closer look: the length of its text, or 255
// for a rare byte. The count stays below 255 and never exceeds the bytes left before the length
// cut (every text is at least one character), so one compare per byte sends a rare byte, and
// any byte near the cut, to the careful path, which also works out the count anew.
constexpr int kMaxLeft = 254;
constexpr std::uint32_t HexStepWord(unsigned char b, unsigned step) {
    const auto* x = kTraceCells.hex[b];
    return static_cast<std::uint32_t>(static_cast<unsigned char>(x[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(x[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(x[2])) << 16 | step << 24;
}

// ESPA, per direction (index: bit 7 of the line being built): a byte of the other direction and
// one that stands alone are rare. The texts are kept apart as whole words.
struct EspaWords {
    std::uint32_t word[2][256] = {};
    char text[256][8] = {};
    constexpr EspaWords() {
        for (int b = 0; b < 256; ++b) {
            const int v = b & 0x7F;
            for (int i = 0; i < 8; ++i) text[b][i] = kEspa.text[v].text[i];
            for (int d = 0; d < 2; ++d) {
                const bool rare = (b >> 7) != d || kEspa.alone[v];
                word[d][b] = HexStepWord(static_cast<unsigned char>(v), rare ? 255 : kEspa.text[v].len);
            }
        }
    }
};
constexpr EspaWords kEspaWords;

// The modem line writes a byte as itself; rare are the bytes that end a line, may complete or
// block the "<CR>" mark, or are written as a name.
struct GsmWords {
    std::uint32_t word[256] = {};
    constexpr GsmWords() {
        for (int b = 0; b < 256; ++b) {
            const bool rare = b == kLF || b == kCR || b == kSUB || b == '>' || b == 0 || kGsm.text[b].len != 1;
            word[b] = HexStepWord(static_cast<unsigned char>(b), rare ? 255 : 1);
        }
    }
};
constexpr GsmWords kGsmWords;

// How many more bytes fit on a line with hexLen hex characters before the length cut.
constexpr int BytesBeforeCut(std::ptrdiff_t hexLen) {
    return static_cast<int>((static_cast<std::ptrdiff_t>(TTrcEspa::kLineMaxBytes * 3) - 1 - hexLen) / 3);
}

}  // namespace

void CrWatch::Appended(const char* begin, const char* from, const char* end) {
    if (found_ || nul_) return;
    for (const char* p = from; p != end; ++p) {
        if (*p == '\0') {
            nul_ = true;
            return;
        }
        if (*p == '>' && p - begin >= 3 && std::memcmp(p - 3, "<CR>", 4) == 0) {
            found_ = true;
            return;
        }
    }
}

TTrcEspa::TTrcEspa(const Clock& clock) : TraceDecoder(clock, kTailRx.size()) {}

void TTrcEspa::Receive(std::string_view chunk) {
    EspaTimerCount = 0;
    prefixFor_ = -1;  // a new pass, a new time
    // One byte writes at most 7 characters and 3 hex digits; a line is cut long before the
    // buffers fill up, so room for the whole chunk is made once.
    DebugAscii.Room(chunk.size() * 7);
    DebugHex.Room(chunk.size() * 3);
    if (GSMTrace_) {
        GsmChunk(chunk);
    } else {
        EspaChunk(chunk);
    }
    TrcRawData.append(chunk);
}

TTrcEspa::Cursors TTrcEspa::OpenLines() {
    return {DebugAscii.Cursor(), DebugHex.Cursor(), DebugAscii.PrefixArea() + DebugAscii.PrefixLen(),
            DebugHex.PrefixArea() + DebugHex.PrefixLen()};
}

void TTrcEspa::CloseLines(const Cursors& c) {
    DebugAscii.SetCursor(c.a);
    DebugHex.SetCursor(c.h);
}

inline bool TTrcEspa::HandOn(Cursors& c, bool rx) {
    if (c.a == c.text) return false;
    char* const pa = c.text - PrefixLen();
    char* const ph = c.hex - PrefixLen();
    if (onTrEvent) {
        // Within a pass every line carries the same time, and nothing else writes into the
        // prefix areas: the time goes in once, the direction text when it changes.
        if (prefixFor_ != static_cast<int>(rx)) {
            const std::string_view tail = rx ? kTailRx : kTailTx;
            if (prefixFor_ < 0) {
                WritePrefix(DebugAscii, tail);
                WritePrefix(DebugHex, tail);
            } else {
                std::memcpy(pa + kTimeMsLen, tail.data(), kTailRx.size());
                std::memcpy(ph + kTimeMsLen, tail.data(), kTailRx.size());
            }
            prefixFor_ = rx;
        }
        onTrEvent(std::string_view(pa, static_cast<std::size_t>(c.a - pa)),
                  std::string_view(ph, static_cast<std::size_t>(c.h - ph)), TrcRawData);
    }
    if (!TrcRawData.empty()) TrcRawData.clear();
    c.a = c.text;
    c.h = c.hex;
    return true;
}

// The write positions live in locals while the loop runs, so that writing the line bytes
// does not make the compiler reload them at every byte. Ordinary bytes take one table cell and
// one compare; a rare one, and any byte while the line's first five characters may still start
// "AT", takes the careful path. A line that starts a modem command hands the bytes behind it to
// the modem path at once, so where a receive event ended changes no line.
void TTrcEspa::EspaChunk(std::string_view chunk) {
    Cursors w = OpenLines();
    bool active = rxActive;
    const std::uint32_t* words = kEspaWords.word[active];
    const auto plain = [&] { return w.a - w.text < 5 ? 0 : std::min(BytesBeforeCut(w.h - w.hex), kMaxLeft); };
    const auto flush = [&] {
        if (HandOn(w, active)) crWatch_.Reset();
    };
    int left = plain();
    const char* const end = chunk.data() + chunk.size();
    for (const char* p = chunk.data(); p != end; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        const std::uint32_t word = words[b];
        const auto step = static_cast<int>(word >> 24);
        if ((left -= step) >= 0) [[likely]] {
            std::memcpy(w.a, kEspaWords.text[b], 8);
            w.a += step;
            std::memcpy(w.h, &word, sizeof word);
            w.h += 3;
            continue;
        }
        const bool rx = (b & 0x80) != 0;
        if (rx != active) {
            flush();
            active = rx;
            words = kEspaWords.word[active];
        }
        const unsigned char v = b & 0x7F;
        const TextCell& cell = kEspa.text[v];
        if (kEspa.alone[v]) {
            flush();
            std::memcpy(w.a, cell.text, sizeof cell.text);
            w.a += cell.len;
            std::memcpy(w.h, kTraceCells.hex[v], 4);
            w.h += 3;
            flush();
            left = plain();
            continue;
        }
        std::memcpy(w.h, kTraceCells.hex[v], 4);
        w.h += 3;
        const auto old = static_cast<std::size_t>(w.a - w.text);
        std::memcpy(w.a, cell.text, sizeof cell.text);
        w.a += cell.len;
        // Only the first five characters can hold "AT" at position 1 to 4, and they never change.
        if (old < 5 && StartsModemCommand(std::string_view(w.text, static_cast<std::size_t>(w.a - w.text)))) {
            GSMTrace_ = true;
            crWatch_.Reset();
            crWatch_.Appended(w.text, w.text, w.a);
            rxActive = active;
            CloseLines(w);
            GsmChunk(std::string_view(p + 1, static_cast<std::size_t>(end - p - 1)));
            return;
        }
        if (static_cast<std::size_t>(w.h - w.hex) >= kLineMaxBytes * 3) flush();
        left = plain();
    }
    rxActive = active;
    CloseLines(w);
}

void TTrcEspa::GsmChunk(std::string_view chunk) {
    Cursors w = OpenLines();
    const bool rx = rxActive;
    CrWatch watch = crWatch_;
    // Ordinary bytes neither end the line nor change what the watch knows; after a "<CR>" the
    // next byte decides.
    const auto plain = [&] { return watch.Found() ? 0 : std::min(BytesBeforeCut(w.h - w.hex), kMaxLeft); };
    const auto flush = [&] {
        if (HandOn(w, rx)) watch.Reset();
    };
    const auto put = [&](const TextCell& cell) {
        char* const old = w.a;
        std::memcpy(w.a, cell.text, sizeof cell.text);
        w.a += cell.len;
        watch.Appended(w.text, old, w.a);
    };
    int left = plain();
    for (const char c : chunk) {
        const auto b = static_cast<unsigned char>(c);
        const std::uint32_t word = kGsmWords.word[b];
        if ((left -= static_cast<int>(word >> 24)) >= 0) [[likely]] {
            *w.a++ = c;
            std::memcpy(w.h, &word, sizeof word);
            w.h += 3;
            continue;
        }
        if (b == kLF) {
            put(kGsm.lf);
            std::memcpy(w.h, kTraceCells.hex[b], 4);
            w.h += 2;  // two digits, no blank
            flush();
            left = plain();
            continue;
        }
        if (watch.Found()) flush();  // a CR ends the line at the next byte that is not LF
        put(kGsm.text[b]);
        std::memcpy(w.h, kTraceCells.hex[b], 4);
        w.h += 3;
        if (b == kSUB || static_cast<std::size_t>(w.h - w.hex) >= kLineMaxBytes * 3) flush();
        left = plain();
    }
    CloseLines(w);
    crWatch_ = watch;
}

void TTrcEspa::FlushLine() {
    if (DebugAscii.empty()) return;
    Raise(DebugAscii, DebugHex, rxActive ? kTailRx : kTailTx);
    prefixFor_ = -1;  // written for the timer's pass
    DebugAscii.Clear();
    DebugHex.Clear();
    crWatch_.Reset();
}

void TTrcEspa::OnTimer() {
    if (++EspaTimerCount <= kQuietTicks) return;
    NewPass();
    EspaTimerCount = 0;
    FlushLine();
}

}  // namespace qx
