#include "trace/trc_espa.h"

#include <algorithm>

namespace qx {

namespace {

constexpr unsigned char kSOH = 0x01, kSTX = 0x02, kETX = 0x03, kEOT = 0x04, kENQ = 0x05, kACK = 0x06,
                        kLF = 0x0A, kCR = 0x0D, kNAK = 0x15, kSUB = 0x1A, kRS = 0x1E, kUS = 0x1F;

std::string_view EspaName(unsigned char v) {
    switch (v) {
        case kSOH: return "<SOH>";
        case kSTX: return "<STX>";
        case kETX: return "<ETX>";
        case kENQ: return "<ENQ>";
        case kRS: return "<RS>";
        case kUS: return "<US>";
        case kACK: return "<ACK>";
        case kEOT: return "<EOT>";
        case kNAK: return "<NAK>";
        default: return {};
    }
}

// "AT" at character position 1 to 4 of the line (only the part before a NUL counts).
bool StartsModemCommand(std::string_view line) {
    return BeforeNul(line.substr(0, std::min<std::size_t>(line.size(), 5))).find("AT") != std::string_view::npos;
}

}  // namespace

void TTrcEspa::Receive(std::string_view chunk) {
    EspaTimerCount = 0;
    if (GSMTrace_) {
        for (char c : chunk) GsmByte(static_cast<unsigned char>(c));
    } else {
        for (char c : chunk) EspaByte(static_cast<unsigned char>(c));
    }
    TrcRawData.append(chunk);
}

void TTrcEspa::EspaByte(unsigned char b) {
    const bool rx = (b & 0x80) != 0;
    if (rx != rxActive) FlushLine();
    rxActive = rx;
    const unsigned char v = b & 0x7F;
    if (v == kACK || v == kEOT || v == kNAK) {
        FlushLine();
        DebugAscii.append(EspaName(v));
        AppendHexBlank(DebugHex, v);
        FlushLine();
        return;
    }
    AppendHexBlank(DebugHex, v);
    const std::string_view name = EspaName(v);
    const std::size_t old = DebugAscii.size();
    if (name.empty()) {
        DebugAscii.push_back(static_cast<char>(v));
    } else {
        DebugAscii.append(name);
    }
    // Only the first five characters can hold "AT" at position 1 to 4, and they never change.
    if (GSMTrace_) {
        crWatch_.Appended(DebugAscii, old);  // the modem path reads it from the next chunk on
    } else if (old < 5 && StartsModemCommand(DebugAscii)) {
        GSMTrace_ = true;
        crWatch_.Reset();
        crWatch_.Appended(DebugAscii, 0);
    }
    CutLongLine();
}

void TTrcEspa::GsmByte(unsigned char b) {
    if (b == kLF) {
        AppendText("<LF>");
        DebugHex.append(ByteToHex(b));
        FlushLine();
        return;
    }
    if (crWatch_.Found()) FlushLine();  // a CR ends the line at the next byte that is not LF
    switch (b) {
        case kACK: AppendText("<ACK>"); break;
        case kSUB: AppendText("<CtrlZ>"); break;
        case kCR: AppendText("<CR>"); break;
        default: AppendText(std::string_view(reinterpret_cast<const char*>(&b), 1)); break;
    }
    AppendHexBlank(DebugHex, b);
    if (b == kSUB) FlushLine();
    CutLongLine();
}

void TTrcEspa::AppendText(std::string_view text) {
    const std::size_t old = DebugAscii.size();
    DebugAscii.append(text);
    crWatch_.Appended(DebugAscii, old);
}

void TTrcEspa::CutLongLine() {
    if (DebugHex.size() >= kLineMaxBytes * 3) FlushLine();
}

void TTrcEspa::FlushLine() {
    if (DebugAscii.empty()) return;
    PutPrefix(prefix_, rxActive ? " RX < " : " TX > ");
    Raise(prefix_, DebugAscii, DebugHex);
    DebugAscii.clear();
    DebugHex.clear();
    crWatch_.Reset();
}

void TTrcEspa::OnTimer() {
    if (++EspaTimerCount <= kQuietTicks) return;
    EspaTimerCount = 0;
    FlushLine();
}

}  // namespace qx
