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
    }
}

TEST(TraceText, TimeStamps) {
    const LocalTime t{2026, 1, 2, 3, 4, 5, 67, 0};
    EXPECT_EQ(TimeMsText(t), "03:04:05.067");
    EXPECT_EQ(TimeSecText(t), "03:04:05");
}

}  // namespace
}  // namespace qx
