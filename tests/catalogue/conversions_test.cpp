/*
 * Table-driven gtest cases pin down the text helpers from model/conversions.h: padding, two-digit
 * and hex formatting, hex parsing, BCD packing, stripping and trimming, word splitting, digit
 * extraction, default texts, integer parsing and case-insensitive comparison. Each case lists the
 * input and the expected result side by side. SCOPED_TRACE or a streamed message names the input
 * that failed. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "model/conversions.h"

namespace qx {
namespace {

TEST(Conversions, Padding) {
    struct Case {
        std::string text;
        std::size_t n;
        // zero, blank and left are the expected results of ZeroPad, BlankPad (pads on the right)
        // and BlankPadLeft for the same text and width. A text already at least n long comes back
        // unchanged.
        std::string zero, blank, left;
    } cases[] = {
        {"7", 3, "007", "7  ", "  7"},
        {"", 2, "00", "  ", "  "},
        {"1234", 3, "1234", "1234", "1234"},  // never cut
        {"ab", 2, "ab", "ab", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZeroPad(c.text, c.n), c.zero);
        EXPECT_EQ(BlankPad(c.text, c.n), c.blank);
        EXPECT_EQ(BlankPadLeft(c.text, c.n), c.left);
    }
}

TEST(Conversions, NumbersAsText) {
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(7), "07");
    // TwoDigits sets a minimum width, not a maximum, so 255 keeps all three digits.
    EXPECT_EQ(TwoDigits(255), "255");
    EXPECT_EQ(HexByte(0x0A), "0A");
    EXPECT_EQ(HexByte(0xFF), "FF");
    struct Hex {
        const char* text;
        std::optional<std::uint32_t> value;
    } hex[] = {{"0A", 10}, {"FF", 255}, {"", 0}, {"FFFFFFFF", 0xFFFFFFFFu}, {"0a", std::nullopt},
               {"G1", std::nullopt}, {"123456789", std::nullopt}};
    for (const auto& h : hex) EXPECT_EQ(HexValue(h.text), h.value) << h.text;
    // This is a round trip over every byte: whatever HexByte writes must parse back to the same
    // value.
    for (int v = 0; v < 256; ++v) EXPECT_EQ(HexValue(HexByte(static_cast<std::uint8_t>(v))), v);
}

TEST(Conversions, Bcd) {
    // The expected values put tens in the high nibble and units in the low one, and keep only the
    // last two decimal digits: 123 gives tens 2 and units 3, so 0x23.
    const std::pair<int, int> cases[] = {{0, 0x00}, {9, 0x09}, {10, 0x10}, {59, 0x59}, {99, 0x99}, {123, 0x23}};
    for (auto [in, out] : cases) EXPECT_EQ(ToBcd(static_cast<std::uint8_t>(in)), out) << in;
}

TEST(Conversions, Stripping) {
    struct Case {
        const char* in;
        const char* zeros;
        const char* leading;
        const char* trailing;
    } cases[] = {
        {"000", "0", "000", "000"},
        {"007", "7", "007", "007"},
        {"", "", "", ""},
        {"  a b  ", "  a b  ", "a b  ", "  a b"},
        {"   ", "   ", "", ""},
        {"0x", "x", "0x", "0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // StripLeadingZeros keeps one zero when the text is all zeros ("000" becomes "0"). It
        // stops at the first non-zero character, so "0x" becomes "x".
        EXPECT_EQ(StripLeadingZeros(c.in), c.zeros);
        EXPECT_EQ(StripLeadingBlanks(c.in), c.leading);
        EXPECT_EQ(StripTrailingBlanks(c.in), c.trailing);
    }
    EXPECT_EQ(TrimText("\t x \r\n"), "x");
}

TEST(Conversions, NextWordConsumesWordAndBlanks) {
    // NextWord returns the first blank-separated word and removes it from s together with the
    // blanks around it. On an empty s it returns "".
    std::string s = "  E123   4 17 ";
    EXPECT_EQ(NextWord(s), "E123");
    EXPECT_EQ(s, "4 17 ");
    EXPECT_EQ(NextWord(s), "4");
    EXPECT_EQ(NextWord(s), "17");
    EXPECT_EQ(s, "");
    EXPECT_EQ(NextWord(s), "");
}

TEST(Conversions, NumberOfAndSortKey) {
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"12", 12}, {"", 0}, {"abc", 0}, {"1 2", 102}, {"A-17", 17}, {" 7", 7},
        {"1234567890123456789", 0},  // more digits than a number holds
        {"0000000000000000000042", 42},
    };
    // A blank inside the text counts as a zero digit, so "1 2" gives 102. Only significant digits
    // count toward the limit: 19 of them give 0, but 42 behind 20 leading zeros still reads as 42.
    for (const auto& c : cases) EXPECT_EQ(NumberOf(c.text), c.value) << c.text;
    // The group is scaled by 1000 and the detector added, so "12","3" gives 12003. A lower group
    // therefore sorts first whatever the detector is.
    EXPECT_EQ(GroupDetectorKey("12", "3"), 12003);
    EXPECT_LT(GroupDetectorKey("2", "999"), GroupDetectorKey("10", "1"));
}

TEST(Conversions, DefaultTexts) {
    // TextOrDefault falls back to the default only when the text is empty, and it yields a str40,
    // so a 50-character result is cut to 40.
    EXPECT_EQ(TextOrDefault("Störung", ""), str40("Störung"));
    EXPECT_EQ(TextOrDefault("Störung", "Tür"), str40("Tür"));
    EXPECT_EQ(TextOrDefault(std::string(50, 'd'), "").size(), 40u);
    // The comparison ignores the leading blanks. A value equal to the default is stored as empty;
    // any other value is stored without its leading blanks.
    EXPECT_EQ(StoreUnlessDefault("Halle", "  Halle"), "");
    EXPECT_EQ(StoreUnlessDefault("Halle", "  Flur"), "Flur");
}

TEST(Conversions, ParseIntegerAndCaseFolding) {
    EXPECT_EQ(ParseInteger(" 12 "), 12);
    EXPECT_EQ(ParseInteger("-3"), -3);
    EXPECT_EQ(ParseInteger("+4"), 4);
    // ParseInteger allows surrounding blanks and one sign. It rejects empty text, trailing
    // letters, a double sign, a hex prefix and a value too large for the result.
    for (const char* bad : {"", "12a", "+-1", "0x10", "99999999999"}) EXPECT_EQ(ParseInteger(bad), std::nullopt) << bad;
    EXPECT_TRUE(EqualNoCase("Unbekannt", "UNBEKANNT"));
    EXPECT_TRUE(EqualNoCase("\xC4rger", "\xE4RGER"));  // Ä / ä in Windows-1252
    EXPECT_FALSE(EqualNoCase("abc", "abd"));
}

}  // namespace
}  // namespace qx
