/*
 * Pins down how a display row (group, detector, three texts) becomes the fixed-width panel text
 * for each input format. It also covers how a caret position in an edited column maps to a 1-based
 * cell of that text, and how a cell maps onto the 40-character two-line preview. The format number
 * selects a TFatInputMask that FormatDisplayText and DisplayCursor both read, so the two must
 * agree; one test checks that the cell named by the caret really holds the expected character. The
 * sys1 byte decides whether detector 64 means no detector.
 */
#include <gtest/gtest.h>

#include "model/display_text.h"

namespace qx {
namespace {

// This is the sys1 value that turns on the rule "detector 64 means none".
constexpr std::uint8_t kDet64 = kAppSys1Detector64IsNone;

TEST(DisplayText, EveryFormat) {
    struct Case {
        int format;
        DisplayRow row;
        std::uint8_t sys1;
        // In these cases the expected text is three 20-character lines. Formats 0, 1, 3, 5 and 6
        // start with a prefix of the group zero-padded to three digits and "/" plus the detector
        // padded to two, three in formats 5 and 6 when it is longer. Formats 2 and 4 show only the
        // texts. A detector of "0", an empty one, or exactly "64" under kDet64 leaves blanks in
        // its place. "064" stays because only the exact text counts.
        std::string expected;
    } cases[] = {
        {0, {"7", "3", "Halle", "Nord", ""}, 0, "  007/03 Halle      Nord                                    "},
        {1, {"123", "12", "Lager", "", ""}, 0, "  123/12 Lager                                              "},
        {2, {"7", "3", "Frei", "Zeile zwei", "drei"}, 0,
         "Frei                Zeile zwei          drei                "},
        {3, {"45", "1", "Flur", "Z2", "Z3"}, 0, "  045/01 Flur       Z2                  Z3                  "},
        {4, {"", "", "A", "B", "C"}, 0, "A                   B                   C                   "},
        {5, {"7", "3", "Halle", "Nord", ""}, 0, "  007/03 Halle      Nord                                    "},
        {5, {"7", "123", "Halle", "Nord", ""}, 0, "  007/123 Halle      Nord                                    "},
        {6, {"1", "999", "T1", "T2", "T3"}, 0, "  001/999 T1         T2                  T3                  "},
        {7, {"7", "3", "Halle", "", ""}, 0, "  007/03 Halle                                              "},  // as format 0
        // No detector
        {0, {"7", "0", "Halle", "", ""}, 0, "  007    Halle                                              "},
        {0, {"7", "", "Halle", "", ""}, 0, "  007    Halle                                              "},
        {5, {"7", "0", "Halle", "", ""}, 0, "  007    Halle                                              "},
        // Detector 64 stands for none only when cAppSys1 bit 3 says so
        {0, {"7", "64", "Halle", "", ""}, kDet64, "  007    Halle                                              "},
        {0, {"7", "64", "Halle", "", ""}, 0xFF & ~kDet64, "  007/64 Halle                                              "},
        {0, {"7", "064", "Halle", "", ""}, kDet64, "  007/064 Halle                                              "},
        {5, {"7", "64", "Halle", "", ""}, kDet64, "  007    Halle                                              "},
        {2, {"7", "64", "Frei", "", ""}, kDet64, "Frei                                                        "},
        // Longer texts are not cut here
        {0, {"123456", "123", "Sehr langer Text", "", ""}, 0,
         "123456/123 Sehr langer Text                                        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.row.text1 << " det " << c.row.detector);
        // false means all three lines are built, not only the first.
        EXPECT_EQ(FormatDisplayText(c.row, false, FatInputMask(c.format), c.sys1), c.expected);
    }
}

TEST(DisplayText, FirstLineOfTheStandardFormat) {
    const std::string t = FormatDisplayText({"7", "3", "Halle", "", ""}, false, FatInputMask(0), 0);
    EXPECT_EQ(t.substr(0, 20), "  007/03 Halle      ");
    EXPECT_EQ(PreviewText(FormatDisplayText({"7", "64", "Halle", "", ""}, false, FatInputMask(0), kDet64)).substr(0, 9),
              "  007    ");
}

TEST(DisplayText, OnlyText1) {
    // With the only-text-1 flag set, the result is just the first 20-character line of the format.
    EXPECT_EQ(FormatDisplayText({"7", "3", "Halle", "Nord", "Sued"}, true, FatInputMask(3), 0), "  007/03 Halle      ");
    EXPECT_EQ(FormatDisplayText({"7", "3", "Halle", "Nord", "Sued"}, true, FatInputMask(2), 0),
              "Halle               ");
}

TEST(DisplayText, ResultAndPreviewLength) {
    const std::string longText(300, 'x');
    // The result is cut to 255 characters even when the texts are longer. PreviewText always
    // yields exactly 40 characters, blank-padded or cut.
    EXPECT_EQ(FormatDisplayText({"1", "1", longText, longText, longText}, false, FatInputMask(0), 0).size(), 255u);
    EXPECT_EQ(PreviewText(""), std::string(40, ' '));
    EXPECT_EQ(PreviewText(longText), std::string(40, 'x'));
}

TEST(DisplayText, CursorCell) {
    struct Case {
        int format;
        int column;
        int position;
        const char* cell;
        // expected is a 1-based cell. The group ends at cell 5, so its cell is 6 minus the group
        // length plus the position: "7" gives 5 and "12345" gives 1. In format 0 text 1 starts at
        // cell 10, after the 9-character prefix; in format 5 it starts one cell later. In format 2
        // it starts at cell 1, so position 3 is cell 4.
        int expected;
    } cases[] = {
        {0, colText1, 0, "Halle", 10},
        {0, colText1, 4, "Halle", 14},
        {0, colGroup, 0, "7", 5},     // right-aligned group: the caret before "7" sits in cell 5
        {0, colGroup, 1, "7", 6},
        {0, colGroup, 0, "12345", 1},
        {0, colDetector, 0, "3", 7},
        {0, colText2, 0, "", 21},
        {0, colText3, 5, "", 26},
        {5, colText1, 0, "", 11},
        {5, colText2, 0, "", 22},
        {2, colText1, 3, "", 4},
        {2, colText2, 0, "", 21},
        {4, colText3, 0, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " column " << c.column << " pos " << c.position);
        EXPECT_EQ(DisplayCursor(c.column, c.position, c.cell, FatInputMask(c.format)), c.expected);
    }
}

TEST(DisplayText, CursorAgreesWithTheFormattedText) {
    // Wherever the caret is, the cell it names holds the character the caret is on, as long as
    // the detector fills the width of its format.
    for (int format : {0, 1, 3, 5, 6}) {
        const TFatInputMask& m = FatInputMask(format);
        // LMe serves as the detector width of the format. Filling it exactly keeps every later
        // column where DisplayCursor expects it, so the probes test alignment, not padding.
        const std::string detector = std::string(static_cast<std::size_t>(m.LMe) - 1, '3') + "4";  // full width
        const std::string t = FormatDisplayText({"12", detector, "Abcdefghij", "Zweite", ""}, false, m, 0);
        const std::pair<int, char> probes[] = {{colDetector, '3'}, {colText1, 'A'}, {colText2, 'Z'}};
        for (auto [column, ch] : probes) {
            const int cell = DisplayCursor(column, 0, "", m);
            // Subtracting 1 turns the 1-based cell into a string index. The assert keeps the index
            // inside t before it is read.
            ASSERT_LT(cell - 1, static_cast<int>(t.size()));
            EXPECT_EQ(t[cell - 1], ch) << "format " << format << " column " << column;
        }
        // Group "12" is zero-padded to "012", so caret 0 must land on the '1' and not on the
        // padding.
        EXPECT_EQ(t[DisplayCursor(colGroup, 0, "12", m) - 1], '1') << "format " << format;
    }
}

TEST(DisplayText, PreviewCell) {
    // A 1-based cell is split over two 20-column rows into a 0-based column and row: cell 21 is
    // column 0 of row 1, and cell 40 is column 19 of row 1. Cell 0 falls back to column 0, row 0.
    const std::pair<int, PreviewCell> cases[] = {{1, {0, 0}}, {20, {19, 0}}, {21, {0, 1}}, {40, {19, 1}}, {0, {0, 0}}};
    for (const auto& [cell, expected] : cases) {
        EXPECT_EQ(PreviewCellOf(cell).column, expected.column) << cell;
        EXPECT_EQ(PreviewCellOf(cell).row, expected.row) << cell;
    }
}

}  // namespace
}  // namespace qx
