#include "trace/trc_esser_flex.h"

#include <fmt/format.h>

#include <cstring>

namespace qx {

namespace {

constexpr char kSTX = 0x02, kETX = 0x03;
constexpr std::string_view kTailA = " TX > ", kTailB = " RX < ";

unsigned At(std::string_view f, std::size_t i) { return static_cast<unsigned char>(f[i]); }

// "Gruppe <n>/<m>" from offsets 15, 16 (high byte first) and 17.
std::string GroupText(std::string_view f) {
    return fmt::format("Gruppe {}/{}", At(f, 15) * 256 + At(f, 16), At(f, 17));
}

std::string CommandLabel(std::string_view f) {
    std::string label = "CMD ";
    if (f.size() < 3) return label;
    const unsigned cmd = At(f, 2);
    switch (cmd) {
        case 0x01: label += " "; break;
        case 0x10: label += "MSG_NEW "; break;
        case 0x13: label += "TXT_UpDate"; break;
        case 0x14: label += "FBF "; break;
        default: break;
    }
    if (cmd == 0x13 && f.size() > 4) {
        const unsigned kind = At(f, 4);
        if (kind == 0 && f.size() > 17) {
            label += fmt::format("_Request refNr {} {}", At(f, 9), GroupText(f));
        } else if (kind == 2 && f.size() > 9) {
            const std::size_t n = f.size() > 16 ? f.size() - 16 : 0;
            label += fmt::format("_Text refNr {} Text >", At(f, 9));
            if (n > 0) label += f.substr(12, n);
            label += "<";
        }
    } else if (cmd == 0x10 && f.size() > 6) {
        const unsigned kind = At(f, 6);
        if (kind == 0x01) {
            label += "01H ????";
        } else if (kind == 0x11 && f.size() > 17) {
            label += GroupText(f);
        }
    }
    return label;
}

}  // namespace

std::uint8_t FlexChecksum(std::string_view frame) {
    if (frame.size() < 4) return 0;
    unsigned sum = 0;
    for (std::size_t i = 1; i + 2 < frame.size(); ++i) sum += At(frame, i);
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

namespace {

// One unescaping pass over `s` in place.
void ReplacePairInPlace(std::string& s, char second, char to) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < s.size();) {
        if (s[r] == '\x1B' && r + 1 < s.size() && s[r + 1] == second) {
            s[w++] = to;
            r += 2;
        } else {
            s[w++] = s[r++];
        }
    }
    s.resize(w);
}

void FlexUnescapeInto(std::string& out, std::string_view frame) {
    out.assign(frame);
    if (frame.find('\x1B') == std::string_view::npos) return;
    ReplacePairInPlace(out, '\xF1', kSTX);
    ReplacePairInPlace(out, '\xF2', kETX);
    ReplacePairInPlace(out, '\xF3', '\x1B');
}

}  // namespace

std::string FlexUnescape(std::string_view frame) {
    std::string s;
    FlexUnescapeInto(s, frame);
    return s;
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

std::string FlexLabel(std::string_view f) { return IsCommand(f) ? CommandLabel(f) : std::string(FixedLabel(f)); }

TTrcEsserFlex::TTrcEsserFlex(const Clock& clock) : TraceDecoder(clock, kTailA.size()) {
    for (auto& f : frames_) f.ReceiveStr.reserve(kFrameMax);
}

void TTrcEsserFlex::ResetFrames() {
    for (auto& f : frames_) {
        f.AufNahme = false;
        f.ReceiveStr.clear();
    }
}

void TTrcEsserFlex::Receive(std::string_view chunk) {
    BeginChunk(chunk);
    // The recording flags live in locals while the pairs are walked.
    bool recording[2] = {frames_[0].AufNahme, frames_[1].AufNahme};
    WalkTagPairs(
        chunk, DataByte, Channel, [this](char tag, std::size_t) { LastChannel = tag; },
        [&](char tag, char c, std::size_t pos) {
            const int index = tag == kTagB ? 1 : 0;
            std::string& f = frames_[index].ReceiveStr;
            if (!recording[index]) {
                if (c != kSTX) return;  // outside a frame: kept in the raw data only
                recording[index] = true;
                f.assign(1, c);
                return;
            }
            f.push_back(c);
            if (c != kETX && f.size() < kFrameMax) return;
            DecodeFlexFrame(index, f, pos);
            f.clear();
            recording[index] = false;
        });
    frames_[0].AufNahme = recording[0];
    frames_[1].AufNahme = recording[1];
    EndChunk();
}

void TTrcEsserFlex::ReplayRawTrace(std::string_view fileBytes) {
    TrcRawData.clear();
    if (fileBytes.size() <= kVersionTagLen) return;
    OnRxChar(fileBytes.substr(kVersionTagLen));
}

void TTrcEsserFlex::DecodeFlexFrame(int index, std::string_view frame, std::size_t pos) {
    std::string_view plain = frame;
    if (frame.find('\x1B') != std::string_view::npos) {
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
        const std::string label = CommandLabel(plain);
        analysis.Room(label.size());
        analysis.Put(label);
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
