// Every decoder against its recorded output for a fixed mixed stream, fed in uneven chunks with
// timer ticks between them and once more as one recording. Any change to a decoder's output
// byte, line cut, time stamp or raw hand-over shows up as the first differing golden line.
// QX_UPDATE_GOLDEN=1 rewrites the golden files from the current decoders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "trace/trace_decoders.h"
#include "trace/trc_esser_flex.h"
#include "trace_fixture.h"

namespace qx {
namespace {

using test::NoonClock;

class Gen {
public:
    explicit Gen(std::uint32_t seed) : rng_(seed) {}
    std::uint32_t Below(std::uint32_t n) { return rng_() % n; }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    // Mostly text, some control bytes, some of anything.
    char Byte() {
        const std::uint32_t k = Below(10);
        if (k < 6) return static_cast<char>(0x20 + Below(0x5F));
        if (k < 8) return static_cast<char>(Below(0x20));
        return static_cast<char>(Below(256));
    }
    std::string Bytes(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(Byte());
        return s;
    }
    std::string Text(std::size_t n, std::string_view avoid = {}) {
        std::string s;
        while (s.size() < n) {
            const char c = static_cast<char>(0x20 + Below(0x5F));
            if (avoid.find(c) == std::string_view::npos) s.push_back(c);
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

// Pieces in order: a braced list is evaluated left to right, the operands of + are not, and
// the streams must come out the same with every compiler.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}

// Both channels' data merged byte pair by byte pair in a random order, with now and then a
// stray byte in tag position.
std::string Interleave(Gen& g, std::string_view a, std::string_view b) {
    std::string s;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (g.OneIn(40)) s.push_back(g.OneIn(2) ? 'C' : g.Byte());
        const bool takeA = j == b.size() || (i < a.size() && g.OneIn(2));
        s.push_back(takeA ? 'A' : 'B');
        s.push_back(takeA ? a[i++] : b[j++]);
    }
    return s;
}

std::string DefaultStream(Gen& g) {
    std::string s;
    while (s.size() < 12000) {
        const std::size_t len = g.OneIn(6) ? 200 + g.Below(120) : 1 + g.Below(30);
        const std::string data = g.Bytes(len);
        if (g.OneIn(5)) {
            s += Interleave(g, data, g.Bytes(g.Below(8)));
        } else {
            s += test::Tagged(g.OneIn(2) ? 'A' : 'B', data);
        }
        if (g.OneIn(15)) s.push_back('x');  // out of step until the next A or B
    }
    return s;
}

std::string EsserLine(Gen& g) {
    std::string d;
    if (g.OneIn(3)) d += "\x1C\x1C";
    if (g.OneIn(8)) d.insert(g.Below(static_cast<std::uint32_t>(d.size() + 1)), 1, '\0');
    d += g.Text(g.Below(g.OneIn(4) ? 60 : 18), "T");
    switch (g.Below(4)) {
        case 0: d += "TT"; break;
        case 1: d += "T"; break;
        case 2: d += Join({g.Text(g.Below(4)), "T", g.Text(g.Below(4)), "TT"}); break;
        default: break;
    }
    return d;
}

std::string EsserStream(Gen& g) {
    std::string s;
    while (s.size() < 12000) {
        if (g.OneIn(6)) {
            const std::string a = EsserLine(g);
            s += Interleave(g, a, EsserLine(g));
        } else {
            const char tag = g.OneIn(2) ? 'A' : 'B';
            s += test::Tagged(tag, EsserLine(g));
        }
    }
    return s;
}

std::string FlexBody(Gen& g) {
    static constexpr unsigned char kTypes[] = {0x01, 0x03, 0x04, 0x06, 0x12, 0x12, 0x12, 0x12, 0x99, 0x55};
    static constexpr unsigned char kCmds[] = {0x01, 0x10, 0x13, 0x13, 0x13, 0x14, 0x42};
    std::string b(1, static_cast<char>(kTypes[g.Below(sizeof kTypes)]));
    if (static_cast<unsigned char>(b[0]) != 0x12) return b + g.Bytes(g.Below(6));
    const auto cmd = kCmds[g.Below(sizeof kCmds)];
    b += static_cast<char>(cmd);
    // rest[i] lands at frame offset i + 3.
    std::string rest = g.Bytes(g.OneIn(5) ? g.Below(12) : 12 + g.Below(20));
    if (rest.size() > 1) rest[1] = static_cast<char>(g.OneIn(4) ? 1 : g.Below(2) * 2);  // text request kind
    if (rest.size() > 3) rest[3] = g.OneIn(2) ? '\x01' : '\x11';      // message kind
    if (cmd == 0x13 && rest.size() > 15) rest.replace(9, 6, g.Text(6));
    return b + rest;
}

std::string FlexFrame(Gen& g) {
    switch (g.Below(24)) {
        case 0: return "\x02" + g.Bytes(1100);                          // never ends: cut at 1024
        case 1: return std::string("\x02\x03", 2);
        case 2: return std::string("\x02\x12\x03", 3);
        case 3: return g.Bytes(g.Below(10));                              // outside any frame
        case 4: return "\x02\x12\x13\x1B\xF2" + g.Text(4) + "\x1B\x03";  // escape left open
        default: break;
    }
    std::string f = "\x02" + FlexBody(g) + "?\x03";
    f[f.size() - 2] = static_cast<char>(FlexChecksum(f) + (g.OneIn(5) ? 1 : 0));
    return FlexEscape(f);
}

std::string FlexStream(Gen& g) {
    std::string s;
    while (s.size() < 12000) {
        if (g.OneIn(4)) {
            const std::string a = FlexFrame(g);
            s += Interleave(g, a, FlexFrame(g));
        } else {
            const char tag = g.OneIn(2) ? 'A' : 'B';
            s += test::Tagged(tag, FlexFrame(g));
        }
    }
    return s;
}

std::string EspaLine(Gen& g) {
    static constexpr std::string_view kControls = "\x01\x02\x03\x04\x05\x06\x15\x1E\x1F";
    std::string d;
    switch (g.Below(6)) {
        case 0: d = Join({"\x01", g.Text(1, "T"), "\x02", g.Text(g.Below(40), "T"), "\x03", g.Text(1, "T")}); break;
        case 1: d = kControls.substr(g.Below(static_cast<std::uint32_t>(kControls.size())), 1); break;
        case 2: d = g.Text(g.Below(4), "T") + std::string("\0AT", 3); break;  // behind a NUL: no modem line
        case 3: d = "xxxxxAT" + g.Text(3, "T"); break;                        // too far in: no modem line
        case 4: d = g.Text(g.OneIn(3) ? 300 : 20, "T"); break;
        default: {
            for (char c : g.Bytes(g.Below(20)))
                if ((c & 0x7F) != 'T') d += c;
        }
    }
    if (g.OneIn(2))
        for (char& c : d) c = static_cast<char>(c | 0x80);
    return d;
}

std::string ModemLine(Gen& g) {
    switch (g.Below(8)) {
        case 0: return "AT+CMGS=\"0171" + g.Text(6) + "\"\r\n";
        case 1: return "\r\nOK\r\n";
        case 2: return g.Text(g.Below(30)) + "\x1A";
        case 3: return "\r" + g.Text(1 + g.Below(10));  // CR without LF
        case 4: return g.Text(300);                      // no end: cut at 256
        case 5: return Join({g.Text(3), "<CR>", g.Text(3)});  // the name typed as text
        case 6: return std::string("ab\0\r", 4) + "cd\n";
        default: return g.Bytes(g.Below(20));
    }
}

std::string EspaStream(Gen& g) {
    std::string s;
    while (s.size() < 6000) s += EspaLine(g);
    s += "\x04" "AT+CSQ\r";  // the modem path from the byte behind "AT" on
    while (s.size() < 12000) s += ModemLine(g);
    return s;
}

// Clean frames first; the rest also holds what puts the decoder out of step with the frames
// (noise, a zero length, STX behind NUL or not at the line start, frames beyond the 80-byte cut).
std::string RedbusFrame(Gen& g, bool rough) {
    static constexpr char kTypes[] = {'I', 'E', 'E', 'Q'};
    switch (rough ? g.Below(12) : 99) {
        case 0: return g.Bytes(g.Below(100));
        case 1: return std::string("\x02\x00", 2) + g.Text(5);
        case 2: return std::string("ab\0\x02\x05", 5) + g.Text(5);
        case 3: return "zz" + std::string("\x02\x06\x01" "Eab\x03\x10", 8);
        default: break;
    }
    const std::string payload = g.Text(rough && g.OneIn(4) ? 90 : g.Below(24));
    std::string f = "\x02";
    f += static_cast<char>(payload.size() + 4);
    f += static_cast<char>(1 + g.Below(32));
    f += kTypes[g.Below(sizeof kTypes)];
    f += payload;
    f += g.OneIn(6) ? 'x' : '\x03';
    f += g.Byte();
    return f;
}

std::string RedbusStream(Gen& g) {
    std::string s;
    while (s.size() < 12000) s += RedbusFrame(g, s.size() > 6000);
    return s;
}

struct Scenario {
    const char* name;
    TraceDecoderKind kind;
    std::string (*stream)(Gen&);
};
constexpr Scenario kScenarios[] = {{"default", TraceDecoderKind::Default, DefaultStream},
                                   {"espa", TraceDecoderKind::Espa, EspaStream},
                                   {"esser", TraceDecoderKind::Esser, EsserStream},
                                   {"flex", TraceDecoderKind::Flex, FlexStream},
                                   {"redbus", TraceDecoderKind::Redbus, RedbusStream}};

std::uint64_t Fnv1a(std::string_view s) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

void PutEscaped(std::ostream& out, std::string_view s) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (c == '\\') {
            out << "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out << static_cast<char>(c);
        } else {
            out << "\\x" << kDigits[c >> 4] << kDigits[c & 15];
        }
    }
}

// One text line per event field; the raw bytes only by length and hash.
class Transcript {
public:
    void Attach(TraceDecoder& dec) {
        dec.onTrEvent = [this](std::string_view a, std::string_view h, std::string_view r) {
            out_ << "a ";
            PutEscaped(out_, a);
            out_ << "\nh ";
            PutEscaped(out_, h);
            out_ << "\nr " << r.size() << ' ' << std::hex << Fnv1a(r) << std::dec << '\n';
        };
    }
    void Note(std::string_view what) { out_ << "# " << what << '\n'; }
    void Pending(const TraceDecoder& dec) {
        out_ << "pending ascii ";
        PutEscaped(out_, dec.PendingAscii());
        out_ << "\npending raw " << dec.PendingRaw().size() << ' ' << std::hex << Fnv1a(dec.PendingRaw()) << std::dec
             << '\n';
    }
    std::string Text() const { return out_.str(); }

private:
    std::ostringstream out_;
};

// Uneven chunks, from single bytes to more than one read buffer, with time passing between them.
void FeedInChunks(Gen& g, FakeClock& clock, TraceDecoder& dec, std::string_view stream) {
    while (!stream.empty()) {
        const std::uint32_t upTo = g.OneIn(3) ? 8 : g.OneIn(2) ? 300 : 6000;
        const std::size_t want = 1 + g.Below(upTo);
        const std::size_t n = std::min(want, stream.size());
        dec.OnRxChar(stream.substr(0, n));
        stream.remove_prefix(n);
        const int quietMs = g.OneIn(10) ? 1000 + static_cast<int>(g.Below(1500)) : static_cast<int>(g.Below(60));
        for (int t = 0; t < quietMs; t += 20) {
            clock.Advance(std::min(20, quietMs - t));
            dec.Poll();
        }
    }
}

std::string Decode(const Scenario& sc) {
    Gen g(20260304);
    const std::string stream = sc.stream(g);
    Transcript tr;
    {
        tr.Note("chunks");
        FakeClock clock{NoonClock()};
        auto dec = MakeTraceDecoder(sc.kind, clock);
        tr.Attach(*dec);
        FeedInChunks(g, clock, *dec, stream);
        tr.Pending(*dec);
    }
    {
        tr.Note("recording");
        FakeClock clock{NoonClock()};
        auto dec = MakeTraceDecoder(sc.kind, clock);
        tr.Attach(*dec);
        DecodeRecording(*dec, "trcVersion2" + stream);
        tr.Pending(*dec);
    }
    return tr.Text();
}

std::string GoldenPath(const Scenario& sc) { return std::string(QX_TEST_DATA_DIR) + "/trace_golden/" + sc.name + ".txt"; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Line number and both lines of the first difference, so a failure names what changed.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream w(want), g(got);
    std::string lw, lg;
    for (int line = 1;; ++line) {
        const bool hw = static_cast<bool>(std::getline(w, lw));
        const bool hg = static_cast<bool>(std::getline(g, lg));
        if (!hw && !hg) return {};
        if (hw != hg || lw != lg) {
            return "line " + std::to_string(line) + "\n  golden:  " + (hw ? lw : "<end>") + "\n  decoded: " +
                   (hg ? lg : "<end>");
        }
    }
}

TEST(TraceGolden, EveryDecoderKeepsItsRecordedOutput) {
    const bool update = std::getenv("QX_UPDATE_GOLDEN") != nullptr;
    for (const auto& sc : kScenarios) {
        const std::string got = Decode(sc);
        if (update) {
            std::ofstream(GoldenPath(sc), std::ios::binary) << got;
            continue;
        }
        const std::string want = ReadAll(GoldenPath(sc));
        ASSERT_FALSE(want.empty()) << "missing " << GoldenPath(sc);
        EXPECT_EQ(FirstDifference(want, got), "") << sc.name;
    }
}

// Where a receive event ended changes no line: the same bytes in pieces of any size, with no
// time passing, give the lines of the recording decoded in one go, and every raw byte once.
TEST(TraceGolden, LinesDoNotDependOnHowTheBytesWereCut) {
    for (const auto& sc : kScenarios) {
        Gen g(20260304);
        const std::string stream = sc.stream(g);
        const auto decode = [&](std::uint32_t maxPiece) {
            FakeClock clock{NoonClock()};
            auto dec = MakeTraceDecoder(sc.kind, clock);
            std::string lines, raw;
            dec->onTrEvent = [&](std::string_view a, std::string_view h, std::string_view r) {
                lines.append(a).append("\n").append(h).append("\n");
                raw.append(r);
            };
            Gen cut(7);
            for (std::string_view rest = stream; !rest.empty();) {
                const std::size_t n = maxPiece ? std::min<std::size_t>(1 + cut.Below(maxPiece), rest.size()) : rest.size();
                dec->OnRxChar(rest.substr(0, n));
                rest.remove_prefix(n);
            }
            DecodeRecording(*dec, {});  // the end counts as silence
            return std::pair{lines, raw + dec->PendingRaw()};
        };
        const auto whole = decode(0);
        for (const std::uint32_t maxPiece : {1u, 3u, 64u, 700u}) {
            const auto pieces = decode(maxPiece);
            EXPECT_EQ(FirstDifference(whole.first, pieces.first), "") << sc.name << ", pieces up to " << maxPiece;
            EXPECT_EQ(pieces.second, stream) << sc.name << ", pieces up to " << maxPiece;
        }
    }
}

// The golden streams must reach the paths they are meant for, or the comparison proves little.
TEST(TraceGolden, StreamsReachEveryLineKind) {
    struct Case {
        const char* decoder;
        std::vector<std::string> mustShow;
    } cases[] = {
        {"default", {" TX > ", " RX < ", "<STX>", "<0OH>"}},
        {"espa", {" RX < <SOH>", " TX > <ACK>", " TX > <NAK>", "<CR><LF>", "<CtrlZ>", "OK<CR>"}},
        {"esser", {"  TX >  \\x1C\\x1C", "  RX <  ", "TT\nh"}},
        {"flex", {"  CSOK ", "  CS Error ", "POLL ", "ACK1 ", "TXT_UpDate_Text refNr", "_Request refNr", "MSG_NEW Gruppe",
                  "01H ????", "????"}},
        {"redbus", {" > <STX> ", "<HB>", "<DATA>", "<ETX>", " > \nh "}},
    };
    for (const auto& c : cases) {
        const std::string golden = ReadAll(std::string(QX_TEST_DATA_DIR) + "/trace_golden/" + c.decoder + ".txt");
        for (const auto& m : c.mustShow) EXPECT_NE(golden.find(m), std::string::npos) << c.decoder << ": " << m;
    }
}

}  // namespace
}  // namespace qx
