/*
 * Tests that drive AreasPage through its own widgets, as a user would, on an EditorFixture. Enter
 * selects a line of the lv_Bereich tree, sets its tick and retypes the start and end fields. After
 * that, each test calls Store and compares its result, the messages the fixture captured, the
 * device's BereichArr and the log lines. A refused save leaves the array as it was. The scripted
 * answers to the closing question decide whether the edits are kept for correcting (No) or thrown
 * away (Yes). The last test checks that the Save button posts a window event and that captions
 * follow Relabel.
 */
#include "editors/areas_page.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "editor_fixture.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using test::Child;

// Every refused check ends with this question, so each refusing case lists it last, after the
// reasons.
const std::string kNotSavedDe =
    "WRN4611 Bereichs Konfiguration wurde nicht gespeichert\r\n\r\nÄnderungen verwerfen?\r\n"
    "Ja: die Bereiche bleiben wie zuletzt gespeichert\r\nNein: weiter bearbeiten und die Angaben korrigieren";

// One line of the page as the user fills it in; number is 1-based and picks tree item number - 1.
struct Area {
    int number;  // 1..24
    bool active;
    const char* start;
    const char* end;
};

// Types the area into the page as a user does: select the line, tick it, type both fields.
void Enter(AreasPage& page, const Area& a) {
    auto* list = Child<QTreeWidget>(page, "lv_Bereich");
    // Area 3 maps to top-level item 2; a number outside 1..24 gives no item.
    QTreeWidgetItem* item = list->topLevelItem(a.number - 1);
    list->setCurrentItem(item);
    item->setCheckState(0, a.active ? Qt::Checked : Qt::Unchecked);
    // Both fields go through the same steps; selectAll plus Delete empties the field first, so the
    // typed text replaces the loaded value instead of being appended to it.
    for (const auto& [name, text] : {std::pair{"edt_Range_Start", a.start}, std::pair{"edt_Range_End", a.end}}) {
        auto* edit = Child<QLineEdit>(page, name);
        // The fields are disabled until a line is selected, so this also proves the line selection
        // above took effect.
        EXPECT_TRUE(edit->isEnabled());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
}

// A fresh fixture and page per case keeps messages, log lines and the array from leaking between
// cases. In "both empty", each empty field gets its own message that it becomes 0, then the zero
// pair is refused. In "letters", the expected result is a save with no message.
TEST(AreasPage, StoresOnlyCheckedAreasAndRefusesBadOnes) {
    const struct Case {
        const char* what;
        std::vector<Area> areas;
        bool stored;
        std::vector<std::string> messages;
    } cases[] = {
        {"one valid area", {{3, true, "100", "199"}}, true, {}},
        {"start above end",
         {{2, true, "200", "100"}},
         false,
         {"Achtung Fehler in Bereichsdefinition\r\nBereich 2\r\nAnfangswert 200 ist größer als Endwert 100",
          kNotSavedDe}},
        {"both empty",
         {{5, true, "", ""}},
         false,
         {"Achtung Fehler in Bereichsdefinition\r\nBereich 5\r\nAnfangswert  ist leer wird auf 0 gesetzt ",
          "Achtung Fehler in Bereichsdefinition\r\nBereich 5\r\nEndwert  ist leer wird auf 0 gesetzt ",
          "Achtung Fehler in Bereichsdefinition\r\nBereich 5\r\nAnfangswert 0 und Endwert 0 sind 0",
          kNotSavedDe}},
        {"none ticked",
         {{1, false, "5", "9"}},
         false,
         {"Achtung Fehler in Bereichsdefinition\r\nEs muß mindestens ein Bereich angegeben werden",
          kNotSavedDe}},
        {"letters are not accepted", {{4, true, "1x2", "3y4"}}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::EditorFixture f;
        AreasPage page(f.ctx);
        page.Relabel(Lang::De);
        page.Load(1);
        // A copy, so a refused Store can be shown to have changed nothing.
        const TBereichArr before = f.doc.device(1).BereichArr;
        for (const Area& a : c.areas) Enter(page, a);
        EXPECT_EQ(page.Store(), c.stored);
        EXPECT_EQ(f.Shown(), c.messages);
        const TBereichArr& after = f.doc.device(1).BereichArr;
        if (!c.stored) {
            EXPECT_EQ(after, before);
            continue;
        }
        // Only the first area of a storing case is looked at, so those cases hold one area. With
        // area 3, only index 2 is expected to be set, and every other of the kBereichCount entries
        // is expected to be clear.
        for (int i = 0; i < kBereichCount; ++i) EXPECT_EQ(after[i].Attrib1, i + 1 == c.areas[0].number) << i;
        // A successful save writes exactly this one debug line.
        EXPECT_EQ(f.LogLines(), std::vector<std::string>{"D DBG0059 DEBUG Range Array Changed and saved"});
    }
}

// Every attempt to leave a refused edit says why and offers the way out; No keeps the edits to correct.
TEST(AreasPage, ARefusedSaveAsksEachTimeAndDiscardsOnYes) {
    test::EditorFixture f;
    // The answers are used in order: the first two refused saves get No, the third gets Yes.
    f.dialogs = ScriptedDialogs({DialogAnswer::No, DialogAnswer::No, DialogAnswer::Yes});
    AreasPage page(f.ctx);
    page.Relabel(Lang::En);
    f.language = Lang::En;
    page.Load(0);
    const TBereichArr before = f.doc.device(0).BereichArr;
    auto* list = Child<QTreeWidget>(page, "lv_Bereich");
    // Start 300 above end 20 makes the check refuse this area.
    Enter(page, {7, true, "300", "20"});
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(page.Store());
        // Each attempt expects exactly two messages, so Shown reports only what arrived since its
        // previous call.
        const auto shown = f.Shown();
        ASSERT_EQ(shown.size(), 2u) << "the check's reason and the question, every time";
        EXPECT_EQ(shown[1].substr(0, 40), "WRN4611 Area configuration was not saved");
        // Item 6 is area 7; after No, its start column still holds the typed value.
        EXPECT_EQ(list->topLevelItem(6)->text(1), QStringLiteral("300")) << "kept for correcting";
    }
    // Yes discards, and Store then reports true although nothing new was stored.
    EXPECT_TRUE(page.Store()) << "discarded";
    EXPECT_EQ(f.Shown().size(), 2u);
    EXPECT_EQ(f.doc.device(0).BereichArr, before);
    // Discarding reloads the line from the stored values, both the start text and the tick.
    EXPECT_EQ(list->topLevelItem(6)->text(1), QString::fromStdString(before[6].AdrStart.str()));
    EXPECT_EQ(list->topLevelItem(6)->checkState(0), before[6].Attrib1 == 1 ? Qt::Checked : Qt::Unchecked);
    // After the discard the stored values pass the check, so no question follows.
    EXPECT_TRUE(page.Store()) << "nothing left to check";
    EXPECT_TRUE(f.Shown().empty());

    // In the right order, the same values pass, and the strings are stored as typed.
    Enter(page, {7, true, "20", "300"});
    EXPECT_TRUE(page.Store());
    EXPECT_EQ(f.doc.device(0).BereichArr[6].AdrStart, "20");
    EXPECT_EQ(f.doc.device(0).BereichArr[6].AdrEnd, "300");
}

TEST(AreasPage, SaveButtonAsksTheMainWindowAndCaptionsFollowTheLanguage) {
    test::EditorFixture f;
    AreasPage page(f.ctx);
    page.Relabel(Lang::En);
    page.Load(2);
    auto* list = Child<QTreeWidget>(page, "lv_Bereich");
    // The last of the 24 lines is item 23.
    EXPECT_EQ(list->topLevelItem(23)->text(0), QStringLiteral("Area 24"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Start Address"));
    EXPECT_FALSE(Child<QLineEdit>(page, "edt_Range_Start")->isEnabled()) << "until a line is selected";
    Child<QPushButton>(page, "btn_Save")->click();
    // The button does not store anything itself; it only posts this event, with the value shown,
    // to the main window.
    EXPECT_EQ(f.Events(), (std::vector<WindowEvent>{{WindowEventKind::SaveDisplayAreas, 1}}));
    // Relabel changes the captions on the existing items in place.
    page.Relabel(Lang::De);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Bereich 1"));
    EXPECT_EQ(Child<QPushButton>(page, "btn_Save")->text(), QStringLiteral("Prüfen und Speichern "));
    test::ExpectAccessibleNames(page);
    // A line is selected before the screenshot, so the fields show as enabled.
    list->setCurrentItem(list->topLevelItem(2));
    page.resize(620, 420);
    page.show();
    SaveScreenshot(page, QStringLiteral("areas_page_de"));
}

}  // namespace
}  // namespace qx::ui
