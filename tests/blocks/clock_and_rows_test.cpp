/*
 * Checks the clock and event-row codecs against fixed bytes: which date format a build string
 * selects, how a clock value is written and read back in BCD or plain binary, how a message answer
 * maps to a row and its display columns, and how a system-event answer yields a time stamp and a
 * text filled from a code catalogue. Expectations are the byte layouts themselves, so a layout
 * change shows up as a failing offset or column.
 */
#include <gtest/gtest.h>

#include <map>

#include "block_test_util.h"
#include "link/blocks/clock_value.h"
#include "link/blocks/event_rows.h"

namespace qx::blocks {
namespace {

using test::Answer;
using test::B;

TEST(Clock, FormatFollowsTheBuild) {
    struct Case {
        const char* build;
        typeDateFormat expected;
    };
    // The boundary lies between 211125.9999 and 211126.0000: earlier builds use tDt211126, that
    // build and later ones tDtNew. An empty, non-numeric or too-short string falls back to tDtNew.
    const Case cases[] = {
        {"211126.0000", tDtNew}, {"211125.9999", tDt211126}, {"240126.0001", tDtNew},
        {"190101.0000", tDt211126}, {"", tDtNew}, {"garbage", tDtNew}, {"21112", tDtNew},
    };
    for (const Case& c : cases) EXPECT_EQ(DateFormatOfBuild(c.build), c.expected) << c.build;
}

TEST(Clock, WriteDataInBothFormats) {
    const TRtcDT value{20, 24, 3, 5, 13, 59, 7, 0};
    using D = std::array<std::uint8_t, 6>;
    // The old format writes each sent field as BCD, so 24 becomes 0x24 and 59 becomes 0x59. The
    // new format sends the same numbers as plain bytes. The first and last fields of the value are
    // not among the six bytes.
    EXPECT_EQ(ClockWriteData(value, tDt211126), (D{0x24, 0x03, 0x05, 0x13, 0x59, 0x07}));
    EXPECT_EQ(ClockWriteData(value, tDtNew), (D{24, 3, 5, 13, 59, 7}));
}

TEST(Clock, ReadBackInBothFormats) {
    // The decoder keeps the six answer bytes as they came in either format. The format only
    // matters when the value becomes text or plain numbers, as 0x21, 0x12, 0x31 become 21, 12, 31
    // below.
    const auto old = DecodeClockAnswer(Answer('H', Bytes{0x21, 0x12, 0x31, 0x23, 0x05, 0x09}));
    ASSERT_TRUE(old.ok());
    EXPECT_EQ(old.value, (TRtcDT{20, 0x21, 0x12, 0x31, 0x23, 0x05, 0x09, 0}));
    // The third argument is the separator placed between date and time.
    EXPECT_EQ(ClockText(old.value, tDt211126, "  "), "31.12.2021  23:05:09");
    EXPECT_EQ(ClockPlain(old.value, tDt211126), (TRtcDT{20, 21, 12, 31, 23, 5, 9, 0}));

    const auto plain = DecodeClockAnswer(Answer('H', Bytes{24, 3, 5, 7, 8, 9}));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(ClockText(plain.value, tDtNew, "   "), "05.03.2024   07:08:09");
    EXPECT_EQ(ClockPlain(plain.value, tDtNew), plain.value);
}

TEST(Clock, BadBcdAndShortAnswers) {
    // 0x2A has a low nibble above 9, so it is not valid BCD and ClockPlain gives no value.
    const TRtcDT raw{20, 0x2A, 0x01, 0x01, 0, 0, 0, 0};
    EXPECT_FALSE(ClockPlain(raw, tDt211126).has_value());
    EXPECT_EQ(FromBcd(0x99), 99);
    EXPECT_FALSE(FromBcd(0xA0).has_value());
    // Only the last two decimal digits are encoded, so 123 becomes 0x23.
    EXPECT_EQ(ToBcd(123), 0x23);
    // Five data bytes instead of six are refused with AnswerLength.
    const auto r = DecodeClockAnswer(Answer('H', Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(r.error.code, BlockErrc::AnswerLength);
}

// Builds a row with fixed-width texts. The vexo status is set only when asked, which makes the
// encoded answer one byte longer.
TMessageRow Row(bool withVexo) {
    TMessageRow r;
    r.group = "00000012345";
    r.detector = "003";
    r.status = 'A';
    r.text1 = "Treppenhaus Nord    ";
    r.text2 = "EG Raum 12          ";
    r.text3 = "                    ";
    r.source = 7;
    if (withVexo) r.vexoStatus = 0x3C;
    return r;
}

TEST(MessageRows, EightyAndEightyOneBytes) {
    for (bool vexo : {false, true}) {
        const TMessageRow row = Row(vexo);
        const Bytes a = EncodeMessageAnswer(row);
        ASSERT_EQ(a.size(), vexo ? 81u : 80u);
        EXPECT_EQ(a[2], '0');  // the group starts at the address position
        EXPECT_EQ(a[16], 'A');
        // Byte 77 carries the source as a raw number, not as a digit.
        EXPECT_EQ(a[77], 7);
        EXPECT_EQ(DecodeMessageAnswer(a), row);
        const auto cols = MessageRowColumns(row);
        EXPECT_EQ(cols[0], "00000012345");
        EXPECT_EQ(cols[2], "ALARM");
        EXPECT_EQ(cols[6], "7");
        // Column 7 shows the vexo status as two hex digits, or stays empty when there is none.
        EXPECT_EQ(cols[7], vexo ? "3C" : "");
    }
}

TEST(MessageRows, KindLetters) {
    // 'i' and 'j' share one text. A letter without a text is shown between > and <.
    const std::pair<std::uint8_t, const char*> cases[] = {
        {'@', "VorAlarm"}, {'B', "Störung"}, {'K', "Geraete Störung "}, {'i', "Ruhe Technischer Alarm"},
        {'j', "Ruhe Technischer Alarm"}, {'x', "Ruhe nach send to zelvarQ "}, {'H', "Unbekannt >H<"},
        {0xE4, "Unbekannt >ä<"},
    };
    for (const auto& [letter, text] : cases) EXPECT_EQ(MessageKindText(letter), text) << letter;
}

TEST(MessageRows, ShortAnswersLeaveTheMissingColumnsEmpty) {
    // The second argument sits at the address position, where the group starts, so the group reads
    // '0' plus the seven data characters. Everything after the data is missing, so texts stay
    // empty and source and vexo keep their defaults.
    const Bytes a = MakeAnswer('P', '0', B("0001234"));
    const TMessageRow r = DecodeMessageAnswer(a);
    EXPECT_EQ(r.group, "00001234");
    EXPECT_EQ(r.detector, "");
    EXPECT_EQ(r.source, 0);
    EXPECT_FALSE(r.vexoStatus.has_value());
    // An empty answer gives a default row rather than an error.
    EXPECT_EQ(DecodeMessageAnswer(Bytes{}), TMessageRow{});
}

TEST(SysEvents, TimeIndexAndRoundTrip) {
    const TSysEventRow row{4, 1700000000u, "E12 3 7"};
    const Bytes a = EncodeSysEventAnswer(row);
    // The event answer is 36 bytes, and byte 2 holds the event index.
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[2], 4);
    TSysEventRow expected = row;
    // The decoder returns the text blank-padded to 27 characters.
    expected.text.resize(27, ' ');
    EXPECT_EQ(DecodeSysEventAnswer(a), expected);
    // Seconds since 1970 are formatted as UTC with a trailing blank. 951782400 checks a leap day.
    EXPECT_EQ(EventTimeText(1700000000u), "2023.11.14 22:13:20 ");
    EXPECT_EQ(EventTimeText(0), "1970.01.01 00:00:00 ");
    EXPECT_EQ(EventTimeText(951782400u), "2000.02.29 00:00:00 ");
}

TEST(SysEvents, TextsWithPlaceholders) {
    const std::map<std::string, std::string, std::less<>> catalogue = {
        {"E12", "Loop %s detector %s fault"}, {"E20", "Restart"}, {"E30", "%s%s%s"}};
    const EventTextLookup lookup = [&](std::string_view code) -> std::optional<std::string> {
        const auto it = catalogue.find(code);
        if (it == catalogue.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        const char* raw;
        const char* expected;
    };
    // The first word is the catalogue code, and later words fill the %s slots in order. Extra
    // blanks collapse and extra words are dropped. With fewer words than slots, or an unknown
    // code, the raw text is returned unchanged, trailing blanks included.
    const Case cases[] = {
        {"E12 3 17                   ", "E12 Loop 3 detector 17 fault"},
        {"E12  3   17", "E12 Loop 3 detector 17 fault"},
        {"E20 99", "E20 Restart"},
        {"E30 a", "E30 a"},  // fewer words than placeholders
        {"X99 unknown code here      ", "X99 unknown code here      "},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EventText(c.raw, lookup), c.expected) << c.raw;
    // Without a lookup the raw text is returned.
    EXPECT_EQ(EventText("E12 3 17", nullptr), "E12 3 17");
    // The columns are the time text, the expanded text and the index as two digits.
    const auto cols = SysEventColumns({7, 0, "E20"}, lookup);
    EXPECT_EQ(cols[0], "1970.01.01 00:00:00 ");
    EXPECT_EQ(cols[1], "E20 Restart");
    EXPECT_EQ(cols[2], "07");
}

}  // namespace
}  // namespace qx::blocks
