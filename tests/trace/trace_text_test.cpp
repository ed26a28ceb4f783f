#include <gtest/gtest.h>

#include "trace/trace_text.h"

namespace qx {
namespace {

TEST(TraceText, ControlCharsAreNamedAndOthersStand) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {std::string("\x00\x01\x02\x03\x04\x05\x06", 7), "<0OH><SOH><STX><ETX><EOT><ENQ><ACK>"},
        {"\x0A\x0D\x10\x15\x18\x1A\x1E\x1F", "<LF><CR><DLE><NAK><CAN><CTRLZ><RS><US>"},
        {"A\x07\x1B\x7F\xA7z", "A\x07\x1B\x7F\xA7z"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ControlCharsToText(c.in), c.out);
}

TEST(TraceText, TextForPeopleNamesEveryControlCharacter) {
    struct Case {
        std::string in, utf8;
    } cases[] = {
        {"\x1B]0;PWNED\x07\x1B[2J", "<1B>]0;PWNED<07><1B>[2J"},   // would set the title and clear the screen
        {std::string("a\0\x02\r\n\t\x7F", 7), "a<0OH><STX><CR><LF><09><7F>"},
        {"\xC4rger \x80 \xA7", "\xC3\x84rger \xE2\x82\xAC \xC2\xA7"},  // Windows-1252 letters stay
        {"\x81\x8D\x8F\x90\x9D", "<81><8D><8F><90><9D>"},                  // unassigned: C1 controls
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableCp1252(c.in), c.utf8);
        EXPECT_EQ(ReadableUtf8(ReadableCp1252(c.in)), c.utf8);  // nothing left to name
    }
    EXPECT_EQ(ReadableUtf8("\xC2\x9B" "2J \xC2\xA0 \xE2\x82\xAC"), "<9B>2J \xC2\xA0 \xE2\x82\xAC");  // C1 CSI
}

// What quelix prints passes here whole: lines and tabs stay, everything that could steer a terminal
// (C0, DEL, C1 in any spelling, bytes that are no UTF-8) is named.
TEST(TraceText, LinesForATerminalKeepTheirBreaksAndNameTheRest) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\tb\nc\r\nd\n", "a\tb\nc\nd\n"},                        // message tables end lines with CR LF
        {"x\ry\r", "x<CR>y<CR>"},                                    // a lone CR would overwrite the line
        {"\x1B]0;PWNED\x07\x1B[2J", "<1B>]0;PWNED<07><1B>[2J"},
        {"\xC2\x9B" "2J\x7F", "<9B>2J<7F>"},                          // C1 CSI spelled in UTF-8
        {"\x9B" "2J \xC3", "<9B>2J <C3>"},                           // bytes that are no UTF-8
        {"\xC0\xAF \xE0\x80\xAF \xED\xA0\x80", "<C0><AF> <E0><80><AF> <ED><A0><80>"},  // overlong, surrogate
        {"\xC3\x84rger \xE2\x82\xAC \xF0\x9F\x94\xA5 \xC2\xA0", "\xC3\x84rger \xE2\x82\xAC \xF0\x9F\x94\xA5 \xC2\xA0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableLines(c.in), c.out) << c.in;
        EXPECT_EQ(ReadableLines(ReadableLines(c.in)), c.out) << c.in;  // nothing left to name
    }
}

TEST(TraceText, ConvertedTextIsCutAt255EvenInsideAName) {
    // 51 STX give 255 characters exactly; a 52nd would start a name beyond the cut.
    EXPECT_EQ(ControlCharsToText(std::string(51, '\x02')).size(), 255u);
    const std::string cut = ControlCharsToText("ab" + std::string(60, '\x02'));
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut.substr(252), "<ST");  // cut inside the 51st name
}

TEST(TraceText, HexByTable) {
    std::string out;
    AppendHexBlank(out, std::string_view("\x00\x0f\xA5\xff", 4));
    EXPECT_EQ(out, "00 0F A5 FF ");
    EXPECT_EQ(ByteToHex(0x3c), "3C");
}

TEST(TraceText, MarkerSearchStopsAtNul) {
    const std::string line("xxAT\0AT<CR>", 11);
    EXPECT_EQ(FindBeforeNul(line, "AT"), 2u);
    EXPECT_EQ(FindBeforeNul(line, "<CR>"), std::string::npos);
}

TEST(TraceText, MarkerWatchFindsMarkersAcrossAppendsButNotBehindNul) {
    struct Case {
        std::vector<std::string> parts;
        bool found;
    } cases[] = {
        {{"ab<C", "R>"}, true},
        {{"<", "C", "R", ">"}, true},
        {{"ab", std::string("\0<CR>", 5)}, false},
        {{"<CR", std::string("\0>", 2)}, false},
        {{"x<CR>"}, true},
    };
    for (const auto& c : cases) {
        MarkerWatch w("<CR>");
        std::string line;
        for (const auto& p : c.parts) {
            const std::size_t old = line.size();
            line += p;
            w.Appended(line, old);
        }
        EXPECT_EQ(w.Found(), c.found) << line;
        // The same bytes one at a time through the single-byte path.
        MarkerWatch b("<CR>");
        std::string bytes;
        for (const auto& p : c.parts) {
            for (char ch : p) {
                bytes += ch;
                b.AppendedByte(bytes, ch);
            }
        }
        EXPECT_EQ(b.Found(), c.found) << bytes;
    }
}

TEST(TraceText, TimeStamps) {
    const LocalTime t{2026, 1, 2, 3, 4, 5, 67, 0};
    EXPECT_EQ(TimeMsText(t), "03:04:05.067");
    EXPECT_EQ(TimeSecText(t), "03:04:05");
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// The line writers must give exactly what the string helpers give, behind an untouched
// prefix area, whatever the bytes and however often the buffer has to grow.
TEST(TraceLine, WritersMatchTheStringHelpers) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string inputs[] = {"", "ab", std::string(51, '\x02'), "ab" + std::string(60, '\x02'), all, all + all + all};
    for (const auto& in : inputs) {
        TraceLine named(18), hex(18);
        named.AppendNamed(in);
        named.CutLine(18 + kTraceTextMax);
        hex.AppendHex(in);
        EXPECT_EQ(named.Text(), ControlCharsToText(in));
        std::string wantHex;
        AppendHexBlank(wantHex, in);
        EXPECT_EQ(hex.Text(), wantHex);
        EXPECT_EQ(hex.Line().size(), 18 + wantHex.size());
    }
}

TEST(TraceLine, CellsAndCursorKeepTheLineWhole) {
    TraceLine line(12);
    line.Room(4096 * 7);
    char* p = line.Cursor();
    for (int i = 0; i < 4096; ++i) *p++ = 'x';
    line.SetCursor(p);
    line.PutNamed(0x1A);
    line.PutHex(0xA5);
    line.Put(std::string_view{});
    EXPECT_EQ(line.size(), 4096u + 7 + 3);
    EXPECT_EQ(line.Text().substr(4096), "<CTRLZ>A5 ");
    line.Clear();
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(line.Line().size(), 12u);
}

}  // namespace
}  // namespace qx
