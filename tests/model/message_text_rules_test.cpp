/*
 * Tests the rules behind the message-text grid: which text each view shows and stores, the
 * counters of own texts, sorting by group and detector with duplicate marks, the next number
 * proposed for a copy, input checks, the joined one-line editor and the display format. Row()
 * fills only group, detector and the first two alarm texts, so every other text of a row starts
 * empty.
 */
#include "model/message_text_rules.h"

#include <gtest/gtest.h>

#include "model/conversions.h"

namespace qx {
namespace {

TFatDataType Row(std::string_view group, std::string_view detector, std::string_view al1 = "",
                 std::string_view al2 = "") {
    TFatDataType r;
    r.sLinie = group;
    r.sMelder = detector;
    r.AlText1 = al1;
    r.AlText2 = al2;
    return r;
}

TEST(MessageTextViews, EmptyFaultAndDisablementTextsShowTheirDefaultsAndStoreEmpty) {
    TFatDataType r = Row("12", "3", "Halle 1", "Erdgeschoss");
    r.AlText3 = "Nord";
    r.StText2 = "Eigene";
    struct Case {
        TGridView view;
        std::array<const char*, 3> shown;
    } cases[] = {
        {gsAlarm, {"Halle 1", "Erdgeschoss", "Nord"}},
        {gsStoer, {"St\xF6rung", "Eigene", "Nord"}},
        {gsAbschalt, {"Abschaltung", "Erdgeschoss", "Nord"}},
    };
    for (const auto& c : cases)
        for (int line = 0; line < 3; ++line) EXPECT_EQ(ViewText(r, c.view, line), c.shown[line]) << c.view << line;

    // Typing the default (with leading blanks) stores nothing of one's own; the view still shows it.
    StoreViewText(r, gsStoer, 0, "  St\xF6rung");
    // Storing the alarm text that the view already falls back to also leaves AbText2 empty.
    StoreViewText(r, gsAbschalt, 1, "Erdgeschoss");
    // Leading blanks are removed before the text is stored.
    StoreViewText(r, gsAbschalt, 2, "  S\xFC" "d");
    EXPECT_TRUE(r.StText1.empty());
    EXPECT_TRUE(r.AbText2.empty());
    EXPECT_EQ(r.AbText3, "S\xFC" "d");
    EXPECT_EQ(ViewText(r, gsStoer, 0), "St\xF6rung");
    // An alarm text is stored as typed, even when it reads like a default.
    StoreViewText(r, gsAlarm, 0, "St\xF6rung");
    // The view's default texts are compared only in the fault and disablement views.
    EXPECT_EQ(r.AlText1, "St\xF6rung");

    // The input dialog hands over the shown defaults; they must not become own texts.
    TFatDataType fromDialog = Row("1", "1", "A", "B");
    fromDialog.StText1 = "St\xF6rung";
    fromDialog.StText2 = "B";
    fromDialog.AbText1 = "Aus";
    fromDialog.AbText2 = "B";
    // A fault or disablement text equal to what its view would show anyway is cleared: here the
    // fixed fault word and the copied second alarm line. "Aus" differs from the disablement
    // default and stays.
    DropDefaultTexts(fromDialog);
    EXPECT_TRUE(fromDialog.StText1.empty());
    EXPECT_TRUE(fromDialog.StText2.empty());
    EXPECT_TRUE(fromDialog.AbText2.empty());
    EXPECT_EQ(fromDialog.AbText1, "Aus");
}

TEST(MessageTextCounters, CountOwnTextsAndFollowChanges) {
    std::vector<TFatDataType> rows(4, Row("1", "1"));
    rows[0].StText1 = "x";
    rows[1].AbText2 = "y";
    rows[2].StText3 = "z";  // counts only with a third line
    rows[3].AbText3 = "w";
    // Written entries follow the text write: line 1 or 2 filled, whatever the format.
    EXPECT_EQ(CountTexts(rows, false), (TextCounters{4, 1, 1, {0, 1, 1}}));
    // The third-line flag raises the second and third counts from 1 to 2, taking in rows[2] and
    // rows[3], which hold only third-line texts. The last array is the same in both calls.
    EXPECT_EQ(CountTexts(rows, true), (TextCounters{4, 2, 2, {0, 1, 1}}));

    TextCounters c = CountTexts(rows, false);
    TFatDataType changed = rows[1];
    changed.AbText2.clear();
    changed.StText2 = "neu";
    // AdjustCounters applies the difference between the old row and the new one instead of
    // recounting. Moving rows[1] from a disablement text to a fault text moves one from the third
    // count to the second, and the array shifts its entry the same way.
    AdjustCounters(c, rows[1], changed, false);
    EXPECT_EQ(c, (TextCounters{4, 2, 0, {0, 2, 0}}));

    ReplaceOwnTexts(rows, gsStoer);
    EXPECT_EQ(CountTexts(rows, true), (TextCounters{4, 1, 2, {0, 0, 1}}));  // text 3 stays
}

TEST(MessageTextSort, OrdersByGroupAndDetectorAndMarksDuplicates) {
    std::vector<TFatDataType> rows = {Row("12", "3", "a"), Row("2", "10"), Row("12", "3", "b"), Row("2", "9"),
                                      Row("1 0", "0"), Row("", "")};
    // The sort is numeric and stable: 2/10 follows 2/9, the empty key sorts first, and 12/3a stays
    // ahead of 12/3b.
    SortRows(rows);
    std::vector<std::string> order;
    for (const auto& r : rows) order.push_back(r.sLinie.str() + "/" + r.sMelder.str() + r.AlText1.str());
    // "1 0" reads as 100; equal keys keep their order.
    EXPECT_EQ(order, (std::vector<std::string>{"/", "2/9", "2/10", "12/3a", "12/3b", "1 0/0"}));
    // A row is marked only when its key equals that of the row just before it, so index 4 is
    // marked and index 3 is not.
    EXPECT_EQ(DuplicateMarks(rows), (std::vector<bool>{false, false, false, false, true, false}));
    // FindRow gives the first index holding the key, which is 3 for the two 12/3 rows, and -1 when
    // no row matches.
    EXPECT_EQ(FindRow(rows, GroupDetectorKey("2", "10")), 2);
    EXPECT_EQ(FindRow(rows, GroupDetectorKey("12", "3")), 3);
    EXPECT_EQ(FindRow(rows, GroupDetectorKey("12", "4")), -1);
    EXPECT_EQ(FindRow(rows, GroupDetectorKey("999", "0")), -1);
    EXPECT_TRUE(DuplicateMarks({}).empty());
    // The first row is never a duplicate, even of nothing (key 0).
    EXPECT_EQ(DuplicateMarks({Row("", ""), Row("0", "0")}), (std::vector<bool>{false, true}));
}

TEST(MessageTextCopy, ProposesTheNextNumber) {
    struct Case {
        const char *group, *detector;
        GroupDetector next;
    } cases[] = {
        {"5", "99", {"6", "1"}}, {"5", "0", {"6", "0"}},   {"5", "1", {"5", "2"}},     {"5", "98", {"5", "99"}},
        {"5", "150", {"6", "1"}}, {"5", "", {"6", "0"}},    {"5", "x", {"6", "0"}},     {"abc", "0", {"1", "0"}},
        {"abc", "99", {"1", "1"}}, {"1 2", "7", {"1 2", "8"}}, {"12", "0 7", {"12", "8"}},
    };
    // Detectors 1 to 98 count up within the group. Detector 0, an empty detector or one that is
    // not a number moves to the next group with detector 0, and 99 or more moves to the next group
    // with detector 1. A group that reads as no number counts as 0, so it becomes 1. Blanks inside
    // a number are dropped only where the number is rewritten: group "1 2" stays, and detector "0
    // 7" becomes 8.
    for (const auto& c : cases) EXPECT_EQ(NextNumber(c.group, c.detector), c.next) << c.group << "/" << c.detector;
}

TEST(MessageTextInput, GroupAndDetectorChecks) {
    struct Case {
        const char *group, *detector;
        std::optional<InputField> fails;
    } cases[] = {
        {"1", "0", std::nullopt},          {" 12 ", " 2 55", std::nullopt},  {"99999", "255", std::nullopt},
        {"0", "1", InputField::Group},     {"", "1", InputField::Group},     {"1a", "1", InputField::Group},
        {"-3", "1", InputField::Group},    {"1", "256", InputField::Detector}, {"1", "", InputField::Detector},
        {"1", "-1", InputField::Detector}, {"1", "x", InputField::Detector},
    };
    // A group must read as a number above 0 and a detector as 0 to 255. Blanks around and between
    // the digits are accepted, as " 2 55" shows.
    for (const auto& c : cases) EXPECT_EQ(CheckGroupDetector(c.group, c.detector), c.fails) << c.group << "/" << c.detector;
    EXPECT_STREQ(InputErrorText(InputField::Group).in(Lang::De), "Linie muß größer 0 sein");
    EXPECT_STREQ(InputErrorText(InputField::Detector).in(Lang::En), "Detector number must be between 0 and 255");

    // Letters, umlauts and most punctuation are refused in a number cell. Digits, blank, slash,
    // percent, asterisk, plus, comma, parentheses and é pass.
    for (char32_t c : std::u32string(U"AZaz\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF!\"#$&-.:@\\^_"))
        EXPECT_TRUE(RefusedInNumberCell(c)) << static_cast<int>(c);
    for (char32_t c : std::u32string(U"09 /%*+,()\u00E9"))
        EXPECT_FALSE(RefusedInNumberCell(c)) << static_cast<int>(c);

    EXPECT_TRUE(AcceptedInNumberField(U'7', InputField::Detector, false));
    EXPECT_TRUE(AcceptedInNumberField(U'\b', InputField::Group, false));
    // The last flag admits a blank, but only in the group field. Backspace always passes and
    // letters are always refused.
    EXPECT_FALSE(AcceptedInNumberField(U' ', InputField::Group, false));
    EXPECT_TRUE(AcceptedInNumberField(U' ', InputField::Group, true));
    EXPECT_FALSE(AcceptedInNumberField(U' ', InputField::Detector, true));
    EXPECT_FALSE(AcceptedInNumberField(U'a', InputField::Group, true));
}

TEST(MessageTextJoinedLine, JoinsAndSplitsTextsByTheFormatWidths) {
    const TFatInputMask& standard = FatInputMask(1);
    const TFatInputMask& threeLines = FatInputMask(3);
    // Text 1 is padded to its column of 11 places and text 2 is appended, so the limit is 11 + 20
    // = 31. SplitJoined cuts at the same widths and trims the blanks.
    const std::string two = JoinTexts("Halle", "Nord", "", standard, false);
    EXPECT_EQ(two, "Halle      Nord");
    EXPECT_EQ(JoinedMaxLength(standard, false), 31);
    EXPECT_EQ(SplitJoined(two, standard), (std::array<std::string, 3>{"Halle", "Nord", ""}));

    const std::string three = JoinTexts("Halle 1 West", "Nord", "Treppe", threeLines, true);
    EXPECT_EQ(three, "Halle 1 WesNord                Treppe");  // text 1 cut to its 11 places
    // The third text adds its own 20 places: 11 + 20 + 20 = 51.
    EXPECT_EQ(JoinedMaxLength(threeLines, true), 51);
    EXPECT_EQ(SplitJoined(three, threeLines), (std::array<std::string, 3>{"Halle 1 Wes", "Nord", "Treppe"}));
    // The leading blanks of the first column are dropped too.
    EXPECT_EQ(SplitJoined("  ab", threeLines), (std::array<std::string, 3>{"ab", "", ""}));

    EXPECT_EQ(ColumnWidth(0, FatInputMask(2)), 11);
    EXPECT_EQ(ColumnWidth(1, FatInputMask(5)), 3);
    // A column the format does not have gets width 0.
    EXPECT_EQ(ColumnWidth(4, standard), 0);
    EXPECT_EQ(ColumnWidth(5, threeLines), 0);
    EXPECT_TRUE(IsText3Format(6));
    EXPECT_FALSE(IsText3Format(0));
    // Formats without a third line put the duplicate mark in column 4.
    EXPECT_EQ(DuplicateColumn(IsText3Format(0)), 4);
}

TEST(DisplayFormat, ReadsBuildsAndShowsEveryAlignment) {
    struct Case {
        const char* format;
        DisplayFormatChoice choice;
        const char* sampleDe;  // group 7, detector 2
    } cases[] = {
        {"#    -# ", {0, 0, "-"}, "7    -2  Text 1     Text Zeile 2"},
        {"     /  ", {1, 1, "/"}, "    7/ 2 Text 1     Text Zeile 2"},
        {"   0 /0 ", {2, 2, "/"}, "   07/02 Text 1     Text Zeile 2"},
        {"  00 .# ", {3, 0, "."}, "  007.2  Text 1     Text Zeile 2"},
        {" 000 /# ", {4, 0, "/"}, " 0007/2  Text 1     Text Zeile 2"},
        {"0000 :0 ", {5, 2, ":"}, "00007:02 Text 1     Text Zeile 2"},
    };
    // The first four places set the group: "#" left-aligns it, blanks right-align it in five
    // places, and each "0" pads it with zeros to one digit more than the zeros written ("   0"
    // gives "07", "0000" gives "00007"). The sixth place is the separator. In the seventh, "#"
    // leaves the detector unpadded, a blank right-aligns it and "0" pads it to two digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(ReadDisplayFormat(c.format), c.choice);
        EXPECT_EQ(BuildDisplayFormat(c.choice), c.format);
        EXPECT_EQ(DisplayFormatSample(c.choice, "7", "2", Lang::De), c.sampleDe);
    }
    // The word STANDARD reads the same as kStandardDisplayFormat.
    EXPECT_EQ(ReadDisplayFormat("STANDARD"), ReadDisplayFormat(kStandardDisplayFormat));
    EXPECT_EQ(BuildDisplayFormat({1, 0, ""}), kStandardDisplayFormat);  // an empty separator is "/"
    // The English text 1 fills its 11 places exactly, so text 2 follows with no blank.
    EXPECT_EQ(DisplayFormatSample({1, 0, ""}, "7", "2", Lang::En), "    7/2  Text Line 1Text Line 2");
    // Short or odd formats read without running off their end.
    EXPECT_EQ(ReadDisplayFormat(""), (DisplayFormatChoice{1, 1, " "}));
    // An empty format reads as {1, 1, blank}; a single "#" changes only the group choice, to 0.
    EXPECT_EQ(ReadDisplayFormat("#"), (DisplayFormatChoice{0, 1, " "}));
}

}  // namespace
}  // namespace qx
