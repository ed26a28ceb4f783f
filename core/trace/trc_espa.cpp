#include "trace/trc_espa.h"

#include <algorithm>
#include <cstring>

namespace qx {

namespace {

constexpr std::string_view kTailRx = " RX < ", kTailTx = " TX > ";

// What the ESPA path writes for a 7-bit value, and which values stand on a line of their own.
constexpr std::string_view EspaName(int v) {
    switch (v) {
        case 0x01: return "<SOH>";
        case 0x02: return "<STX>";
        case 0x03: return "<ETX>";
        case 0x04: return "<EOT>";
        case 0x05: return "<ENQ>";
        case 0x06: return "<ACK>";
        case 0x15: return "<NAK>";
        case 0x1E: return "<RS>";
        case 0x1F: return "<US>";
        default: return {};
    }
}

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

}  // namespace

TTrcEspa::TTrcEspa(const Clock& clock) : TraceDecoder(clock, kTailRx.size()) {}

void TTrcEspa::Receive(std::string_view chunk) {
    EspaTimerCount = 0;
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

// The write positions live in locals while the loop runs, so that writing the line bytes
// does not make the compiler reload them at every byte; they go back to the lines before
// anything else looks at them.
void TTrcEspa::EspaChunk(std::string_view chunk) {
    char* a = DebugAscii.Cursor();
    char* h = DebugHex.Cursor();
    const char* text = DebugAscii.Text().data();
    const char* hex = DebugHex.Text().data();
    bool active = rxActive;
    const auto flush = [&] {
        DebugAscii.SetCursor(a);
        DebugHex.SetCursor(h);
        rxActive = active;
        FlushLine();
        a = DebugAscii.Cursor();
        h = DebugHex.Cursor();
    };
    for (char c : chunk) {
        const auto b = static_cast<unsigned char>(c);
        const bool rx = (b & 0x80) != 0;
        if (rx != active) {
            flush();
            active = rx;
        }
        const unsigned char v = b & 0x7F;
        const TextCell& cell = kEspa.text[v];
        if (kEspa.alone[v]) {
            flush();
            std::memcpy(a, cell.text, sizeof cell.text);
            a += cell.len;
            std::memcpy(h, kTraceCells.hex[v], 4);
            h += 3;
            flush();
            continue;
        }
        std::memcpy(h, kTraceCells.hex[v], 4);
        h += 3;
        const auto old = static_cast<std::size_t>(a - text);
        std::memcpy(a, cell.text, sizeof cell.text);
        a += cell.len;
        const std::string_view line(text, static_cast<std::size_t>(a - text));
        // Only the first five characters can hold "AT" at position 1 to 4, and they never change.
        if (GSMTrace_) {
            crWatch_.Appended(line, old);  // the modem path reads it from the next chunk on
        } else if (old < 5 && StartsModemCommand(line)) {
            GSMTrace_ = true;
            crWatch_.Reset();
            crWatch_.Appended(line, 0);
        }
        if (static_cast<std::size_t>(h - hex) >= kLineMaxBytes * 3) flush();
    }
    rxActive = active;
    DebugAscii.SetCursor(a);
    DebugHex.SetCursor(h);
}

void TTrcEspa::GsmChunk(std::string_view chunk) {
    char* a = DebugAscii.Cursor();
    char* h = DebugHex.Cursor();
    const char* text = DebugAscii.Text().data();
    const char* hex = DebugHex.Text().data();
    MarkerWatch watch = crWatch_;
    const auto flush = [&] {
        DebugAscii.SetCursor(a);
        DebugHex.SetCursor(h);
        crWatch_ = watch;
        FlushLine();
        a = DebugAscii.Cursor();
        h = DebugHex.Cursor();
        watch = crWatch_;
    };
    const auto put = [&](const TextCell& cell, char c) {
        const auto old = static_cast<std::size_t>(a - text);
        std::memcpy(a, cell.text, sizeof cell.text);
        a += cell.len;
        const std::string_view line(text, static_cast<std::size_t>(a - text));
        if (cell.len == 1) {
            watch.AppendedByte(line, c);
        } else {
            watch.Appended(line, old);
        }
    };
    for (char c : chunk) {
        const auto b = static_cast<unsigned char>(c);
        if (b == kLF) {
            put(kGsm.lf, c);
            std::memcpy(h, kTraceCells.hex[b], 4);
            h += 2;  // two digits, no blank
            flush();
            continue;
        }
        if (watch.Found()) flush();  // a CR ends the line at the next byte that is not LF
        put(kGsm.text[b], c);
        std::memcpy(h, kTraceCells.hex[b], 4);
        h += 3;
        if (b == kSUB || static_cast<std::size_t>(h - hex) >= kLineMaxBytes * 3) flush();
    }
    DebugAscii.SetCursor(a);
    DebugHex.SetCursor(h);
    crWatch_ = watch;
}

void TTrcEspa::FlushLine() {
    if (DebugAscii.empty()) return;
    Raise(DebugAscii, DebugHex, rxActive ? kTailRx : kTailTx);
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
