#include "trace/trc_esser_flex.h"

#include <cstring>

namespace qx {

namespace {

constexpr char kSTX = 0x02, kETX = 0x03, kESC = 0x1B;
constexpr std::string_view kTailA = " TX > ", kTailB = " RX < ";

unsigned At(std::string_view f, std::size_t i) { return static_cast<unsigned char>(f[i]); }

// Decimal digits of v.
void PutNumber(TraceLine& out, unsigned v) {
    char d[10];
    int n = 0;
    do {
        d[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) out.Put(d[--n]);
}

// "Gruppe <n>/<m>" from offsets 15, 16 (high byte first) and 17.
void PutGroup(TraceLine& out, std::string_view f) {
    out.Put("Gruppe ");
    PutNumber(out, At(f, 15) * 256 + At(f, 16));
    out.Put('/');
    PutNumber(out, At(f, 17));
}

// Written straight into the analysis line; makes its own room.
void PutCommandLabel(TraceLine& out, std::string_view f) {
    out.Room(f.size() + 64);
    out.Put("CMD ");
    if (f.size() < 3) return;
    const unsigned cmd = At(f, 2);
    switch (cmd) {
        case 0x01: out.Put(' '); break;
        case 0x10: out.Put("MSG_NEW "); break;
        case 0x13: out.Put("TXT_UpDate"); break;
        case 0x14: out.Put("FBF "); break;
        default: break;
    }
    if (cmd == 0x13 && f.size() > 4) {
        const unsigned kind = At(f, 4);
        if (kind == 0 && f.size() > 17) {
            out.Put("_Request refNr ");
            PutNumber(out, At(f, 9));
            out.Put(' ');
            PutGroup(out, f);
        } else if (kind == 2 && f.size() > 9) {
            const std::size_t n = f.size() > 16 ? f.size() - 16 : 0;
            out.Put("_Text refNr ");
            PutNumber(out, At(f, 9));
            out.Put(" Text >");
            if (n > 0) out.Put(f.substr(12, n));
            out.Put('<');
        }
    } else if (cmd == 0x10 && f.size() > 6) {
        const unsigned kind = At(f, 6);
        if (kind == 0x01) {
            out.Put("01H ????");
        } else if (kind == 0x11 && f.size() > 17) {
            PutGroup(out, f);
        }
    }
}

}  // namespace

std::uint8_t FlexChecksum(std::string_view frame) {
    if (frame.size() < 4) return 0;
    unsigned sum = 0;
    for (std::size_t i = 1; i + 2 < frame.size(); ++i) sum += At(frame, i);
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

namespace {

// 1B F1 -> STX, 1B F2 -> ETX, 1B F3 -> ESC in one pass: a replacement never yields an ESC
// that a later pass could pair, so one pass gives what the three passes in turn give.
void FlexUnescapeInto(std::string& out, std::string_view frame) {
    out.resize(frame.size());
    std::size_t w = 0;
    for (std::size_t r = 0; r < frame.size();) {
        const char c = frame[r];
        if (c == '\x1B' && r + 1 < frame.size()) {
            const char next = frame[r + 1];
            if (next == '\xF1' || next == '\xF2' || next == '\xF3') {
                out[w++] = next == '\xF1' ? kSTX : next == '\xF2' ? kETX : '\x1B';
                r += 2;
                continue;
            }
        }
        out[w++] = c;
        ++r;
    }
    out.resize(w);
}

}  // namespace

std::string FlexUnescape(std::string_view frame) {
    std::string s;
    FlexUnescapeInto(s, frame);
    return s;
}

std::string FlexEscape(std::string_view frame) {
    if (frame.size() < 2) return std::string(frame);
    std::string wire(1, frame.front());
    for (const char c : frame.substr(1, frame.size() - 2)) {
        if (c == kSTX || c == kETX || c == kESC) {
            wire += kESC;
            wire += c == kSTX ? '\xF1' : c == kETX ? '\xF2' : '\xF3';
        } else {
            wire += c;
        }
    }
    return wire + frame.back();
}

namespace {

// The label of every type but the command, which is built from its fields.
std::string_view FixedLabel(std::string_view f) {
    if (f.size() < 2) return "????";
    switch (At(f, 1)) {
        case 0x01: return "ACK1 ";
        case 0x03: return "ACK2 ";
        case 0x04: return "POLLOK ";
        case 0x06: return "POLL ";
        case 0x99: return {};
        default: return "????";
    }
}

bool IsCommand(std::string_view f) { return f.size() >= 2 && At(f, 1) == 0x12; }

}  // namespace

std::string FlexLabel(std::string_view f) {
    if (!IsCommand(f)) return std::string(FixedLabel(f));
    TraceLine line;
    PutCommandLabel(line, f);
    return std::string(line.Text());
}

TTrcEsserFlex::TTrcEsserFlex(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {
    // Fixed-size frame buffers: Len counts what they hold.
    for (auto& f : frames_) f.ReceiveStr.resize(kFrameMax);
}

void TTrcEsserFlex::ResetFrames() {
    for (auto& f : frames_) {
        f.AufNahme = false;
        f.Len = 0;
    }
}

void TTrcEsserFlex::Receive(std::string_view chunk) {
    BeginChunk(chunk);
    // The frame states live in locals while the pairs are walked.
    bool recording[2] = {frames_[0].AufNahme, frames_[1].AufNahme};
    std::size_t len[2] = {static_cast<std::size_t>(frames_[0].Len), static_cast<std::size_t>(frames_[1].Len)};
    char* const buf[2] = {frames_[0].ReceiveStr.data(), frames_[1].ReceiveStr.data()};
    bool escaped[2] = {escaped_[0], escaped_[1]};  // the frame holds an ESC: unescape before the check
    WalkTagPairs(
        chunk, DataByte, Channel, [](char, std::size_t) {},
        [&](char tag, char c, std::size_t pos) {
            const int index = tag == kTagB ? 1 : 0;
            if (!recording[index]) {
                if (c != kSTX) return;  // outside a frame: kept in the raw data only
                recording[index] = true;
                buf[index][0] = c;
                len[index] = 1;
                escaped[index] = false;
                return;
            }
            buf[index][len[index]++] = c;
            escaped[index] |= c == kESC;
            if (c != kETX && len[index] < kFrameMax) return;
            DecodeFlexFrame(index, std::string_view(buf[index], len[index]), escaped[index], pos);
            len[index] = 0;
            recording[index] = false;
        },
        [&](char tag, std::uint32_t data, std::size_t) {
            const int index = tag == kTagB ? 1 : 0;
            if (!recording[index]) return !HasByte(data, kSTX);  // nothing to keep outside a frame
            // Four bytes inside a frame that neither end it nor fill it up.
            if (HasByte(data, kETX) || len[index] + 4 >= kFrameMax) return false;
            std::memcpy(buf[index] + len[index], &data, 4);
            len[index] += 4;
            escaped[index] |= HasByte(data, kESC);
            return true;
        });
    for (int i = 0; i < 2; ++i) {
        frames_[i].AufNahme = recording[i];
        frames_[i].Len = static_cast<int>(len[i]);
        escaped_[i] = escaped[i];
    }
    EndChunk();
}

void TTrcEsserFlex::ReplayRawTrace(std::string_view fileBytes) {
    TrcRawData.clear();
    if (fileBytes.size() <= kVersionTagLen) return;
    OnRxChar(fileBytes.substr(kVersionTagLen));
}

void TTrcEsserFlex::DecodeFlexFrame(int index, std::string_view frame, bool escaped, std::size_t pos) {
    std::string_view plain = frame;
    if (escaped) {
        FlexUnescapeInto(plain_, frame);
        plain = plain_;
    }
    const std::uint8_t cs = FlexChecksum(plain);

    TraceLine& analysis = DebugHex;
    analysis.Clear();
    analysis.AppendHex(plain);
    analysis.Room(kAnalysisWidth + 64);
    if (analysis.Line().size() < kAnalysisWidth) {
        const std::size_t pad = kAnalysisWidth - analysis.Line().size();
        std::memset(analysis.Cursor(), ' ', pad);
        analysis.SetCursor(analysis.Cursor() + pad);
    }
    if (plain.size() >= 2 && At(plain, plain.size() - 2) == cs) {
        analysis.Put("  CSOK ");
        analysis.Put(ByteToHex(cs));
    } else {
        analysis.Put("  CS= ");
        analysis.Put(ByteToHex(cs));
        analysis.Put("  CS Error ");
        if (frame.size() >= 2) analysis.Put(ByteToHex(static_cast<std::uint8_t>(frame[frame.size() - 2])));
    }
    analysis.Put("   ");
    if (IsCommand(plain)) {
        PutCommandLabel(analysis, plain);
    } else {
        analysis.Put(FixedLabel(plain));
    }

    TraceLine& readable = DebugAscii;
    readable.Clear();
    readable.AppendNamed(frame);
    readable.CutLine(kTraceTextMax);
    RaiseThrough(readable, analysis, index == 1 ? kTailB : kTailA, pos);
    readable.Clear();
    analysis.Clear();
}

}  // namespace qx
