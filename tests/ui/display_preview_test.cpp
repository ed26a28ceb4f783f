/*
 * Tests two display helpers on Qt widgets built in the test. The first is DisplayPreview, whose
 * rows of 20 cells take a text and a 1-based cursor position. The second is MarkChanged, which
 * compares a control's value with a default and sets the control's font bold when they differ.
 * Each preview case sets a long text, then its own text, then cursor 5, then its cursor text, so
 * one run checks both what replaces old cells and what leaves the cursor where it was. The marking
 * cases start each control in the opposite bold state, so only a helper that writes the font
 * passes.
 */
#include "common/display_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/value_marking.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

// A cell's place follows from the 1-based position: "21" gives row (21-1)/20 = 1 and column
// (21-1)%20 = 0, and "60" with 3 rows gives (2, 19). Text beyond the last cell is dropped, so the
// "XYZ" after forty leaves (1, 19) showing "t".
TEST(DisplayPreview, TextAndCursorLandInTheirCells) {
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst";
    struct Cell {
        int row, column;
        const char* shown;  // UTF-8
    };
    struct Case {
        int rows;
        std::string text, cursor;
        std::vector<Cell> cells;
        // Row and column of the cursor, the same order that CursorCell returns.
        std::pair<int, int> cursorCell;  // after cursor "5" first, then `cursor`
    } cases[] = {
        {2, "Halle", "1", {{0, 0, "H"}, {0, 4, "e"}, {0, 5, " "}, {1, 19, " "}}, {0, 0}},
        {2, forty, "21", {{0, 19, "T"}, {1, 0, "a"}, {1, 19, "t"}}, {1, 0}},
        {2, forty + "XYZ", "40", {{1, 19, "t"}}, {1, 19}},
        {3, forty + "0123456789012345678Z", "60", {{2, 0, "0"}, {2, 19, "Z"}}, {2, 19}},
        {3, "kurz", "41", {{2, 0, " "}}, {2, 0}},
        // Windows-1252 bytes: a-umlaut and the euro sign.
        {2, "\xE4\x80", "2", {{0, 0, "\xC3\xA4"}, {0, 1, "\xE2\x82\xAC"}}, {0, 1}},
        // Positions outside the display or not a number leave the cursor where it was.
        {2, "", "0", {{0, 0, " "}}, {0, 4}},
        {2, "", "41", {}, {0, 4}},
        {3, "", "61", {}, {0, 4}},
        {2, "", "-3", {}, {0, 4}},
        {2, "", "x", {}, {0, 4}},
        {2, "", "12a", {}, {0, 4}},
        {2, "", "", {}, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.cursor);
        DisplayPreview preview(nullptr, c.rows);
        // This text fills more than two rows, so a case whose text is shorter proves that SetText
        // blanks every cell it does not write, e.g. (0, 5) after "Halle" and (0, 0) after the
        // empty text.
        preview.SetText("old text that must go away entirely, all 60 characters of it.");
        preview.SetText(c.text);
        // Position 5 is cell (0, 4), which is where every refused cursor text below expects the
        // cursor to stay.
        preview.SetCursor(5);
        preview.SetCursorText(c.cursor);
        for (const auto& cell : c.cells) EXPECT_EQ(preview.CellText(cell.row, cell.column), QString::fromUtf8(cell.shown));
        EXPECT_EQ(preview.CursorCell(), c.cursorCell);
    }
}

// The caption is German until SetLanguage switches it; the text and cursor that follow only fill
// the screenshot.
TEST(DisplayPreview, CaptionFollowsTheLanguage) {
    DisplayPreview preview;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("FAT Vorschau"));
    preview.SetLanguage(Lang::En);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("FAT Preview"));
    preview.SetText("  007/03 Halle      Tor 2 \xFC\x62\x65rwacht");
    preview.SetCursor(10);
    SaveScreenshot(preview, "display_preview");
}

bool Bold(const QWidget* w) { return w->font().bold(); }

// The check box compares its checked state, the line edit its text and the combo box its index;
// the spin box default is the string "7" and still counts as equal to the value 7.
TEST(ValueMarking, BoldWhereTheValueDiffersFromTheDefault) {
    QWidget host;
    auto* check = new QCheckBox(&host);
    auto* edit = new QLineEdit(&host);
    auto* spin = new QSpinBox(&host);
    auto* combo = new QComboBox(&host);
    combo->addItems({"a", "b", "c"});
    struct Case {
        QWidget* control;
        std::function<void()> set;
        QVariant dflt;
        bool differs;
    } cases[] = {
        {check, [&] { check->setChecked(true); }, true, false},
        {check, [&] { check->setChecked(true); }, false, true},
        {check, [&] { check->setChecked(false); }, true, true},
        {edit, [&] { edit->setText("Halle"); }, QString("Halle"), false},
        {edit, [&] { edit->setText("Halle 2"); }, QString("Halle"), true},
        {edit, [&] { edit->clear(); }, QString(), false},
        {spin, [&] { spin->setValue(7); }, QString("7"), false},
        {spin, [&] { spin->setValue(8); }, QString("7"), true},
        {combo, [&] { combo->setCurrentIndex(2); }, 2, false},
        {combo, [&] { combo->setCurrentIndex(1); }, 2, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.control->metaObject()->className() + std::string(" default ") + c.dflt.toString().toStdString());
        // The opposite marking first, so a helper that leaves the font alone fails.
        QFont f = c.control->font();
        f.setBold(!c.differs);
        c.control->setFont(f);
        c.set();
        EXPECT_EQ(MarkChanged(c.control, c.dflt), c.differs);
        EXPECT_EQ(Bold(c.control), c.differs);
    }
    // Neither a widget that is none of the handled controls nor a null pointer reports a
    // difference.
    QWidget plain;
    EXPECT_FALSE(MarkChanged(&plain, 1));
    EXPECT_FALSE(MarkChanged(nullptr, 1));
}

// Every item starts bold at 12 points, so the expectations show MarkChanged both removing bold and
// changing the size.
TEST(ValueMarking, RadioGroupMarksOnlyTheCheckedItemAndChecksTheFirstWhenNoneIs) {
    QGroupBox group;
    auto* layout = new QVBoxLayout(&group);
    QList<QRadioButton*> items;
    for (int i = 0; i < 3; ++i) {
        items.append(new QRadioButton(QString::number(i)));
        layout->addWidget(items.back());
        QFont f = items.back()->font();
        f.setBold(true);
        f.setPointSize(12);
        items.back()->setFont(f);
    }
    auto boldItems = [&] {
        std::vector<bool> b;
        for (auto* r : items) b.push_back(Bold(r));
        return b;
    };

    EXPECT_TRUE(MarkChanged(&group, 2));  // none checked: the first is, and it is not the default
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(boldItems(), (std::vector<bool>{true, false, false}));
    // The size changes on every item, checked or not, from the 12 points set above.
    for (auto* r : items) EXPECT_EQ(r->font().pointSize(), 8);

    // Radio buttons with the same parent are auto-exclusive, so this unchecks item 0; index 2
    // equals the default, so no item stays bold.
    items[2]->setChecked(true);
    EXPECT_FALSE(MarkChanged(&group, 2));
    EXPECT_EQ(boldItems(), (std::vector<bool>{false, false, false}));

    items[1]->setChecked(true);
    EXPECT_TRUE(MarkChanged(&group, 2));
    EXPECT_EQ(boldItems(), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace qx::ui
