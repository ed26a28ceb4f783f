// The editing side of the main window as a service engineer uses it: the ribbon's edit switches and
// display contrast, a refused display-area edit, the status bar's text counts, the display-format
// preview and the captions of input errors.
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "common/display_preview.h"
#include "editors/message_texts_format_dialog.h"
#include "model/message_text_rules.h"
#include "opened_main_window.h"
#include "screenshot.h"
#include "shell/status_panels.h"

namespace qx::ui {
namespace {

constexpr std::uint8_t kAreasOption = 0x02;  // cAppSys2: the device shows only its display areas

class MainWindowEditing : public test::OpenedMainWindow {
protected:
    // Device 1 keeps four message texts (two with their own fault text, one with only a third
    // disablement line, which the device never gets) and shows display areas.
    QString TextsAndAreas() {
        return Project([](ProjectState& s) {
            TDeviceData& d = *s.devices.front();
            d.cfg.msgConf.cAppPlugPlay = 2;
            // ORed in so the other option bits of cAppSys2 stay as they are.
            d.cfg.msgConf.cAppSys2 |= kAreasOption;
            for (int i = 0; i < 4; ++i) {
                TFatDataType r;
                r.sLinie = std::to_string(10 + i);
                r.sMelder = "1";
                r.AlText1 = "Brand " + std::to_string(i);
                // Only the first two records get a fault text, which gives the status bar's "Used:
                // 6": four alarm entries plus two fault entries.
                if (i < 2) r.StText1 = "Stoerung " + std::to_string(i);
                // The record with only this third disablement line leaves the "Ab" count at 0.
                if (i == 3) r.AbText3 = "nur Zeile 3";
                d.FatTexte.push_back(r);
            }
        });
    }
    // Runs `act` on the modal dialog of type D once it is open.
    template <class D>
    static void WhenOpen(std::function<void(D&)> act) {
        // Posted with a zero delay, so `act` runs once the modal dialog's own event loop spins,
        // inside the click that opens it; a failed ASSERT_NE leaves only this lambda.
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
        });
    }
    // Selecting all and deleting first makes the typed text replace the field's content, and
    // typing through key events passes it through the field's validation.
    static void Type(QLineEdit* e, const QString& text) {
        ASSERT_TRUE(e && e->isVisible() && e->isEnabled());
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
};

TEST_F(MainWindowEditing, EditSwitchesActAndNoneClaimsAMissingWindow) {
    Open({TextsAndAreas()});
    ASSERT_TRUE(Select(Tree().PageNode(0, tFatTexte)));
    auto* preview = w->findChild<DisplayPreview*>(QStringLiteral("pnl_PreView"));
    ASSERT_NE(preview, nullptr);
    Click(Cmd::EditMode);
    EXPECT_TRUE(w->ribbon().action(Cmd::EditMode)->isChecked());
    Toggle(Cmd::MoveTexts);
    // Two rounds check both directions of the preview switch.
    for (int round = 0; round < 2; ++round) {
        Toggle(Cmd::Preview);
        QApplication::processEvents();
        EXPECT_EQ(preview->isVisible(), w->ribbon().action(Cmd::Preview)->isChecked()) << "round " << round;
    }
    Click(Cmd::SelectMode);
    EXPECT_FALSE(w->ribbon().action(Cmd::EditMode)->isChecked());
    EXPECT_FALSE(Shown(QStringLiteral("not available in this version")));
    // gtest evaluates the streamed message only on failure, so front() runs only on a non-empty
    // list.
    EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
}

TEST_F(MainWindowEditing, DisplayContrastAsksAboutTheSelectedDeviceAndResetsOnlyOnYes) {
    Open({TextsAndAreas()});
    ASSERT_TRUE(Select(Tree().DeviceNode(1)));
    // The first click answers No: one question appears and nothing is reset. DeviceNode(1) is
    // captioned "device 2" and maps to bus device 2.
    yes = false;
    Click(Cmd::DisplayContrast);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.left(25), QStringLiteral("Display contrast device 2"));
    yes = true;
    Click(Cmd::DisplayContrast);
    // The reset travels over the link, so the test waits for idle; the count of exactly 1 then
    // shows that the earlier No sent nothing.
    ASSERT_TRUE(Until([&] { return Idle() && bus.Find(2)->contrastResets > 0; }));
    EXPECT_EQ(bus.Find(2)->contrastResets, 1);
    EXPECT_EQ(bus.Find(1)->contrastResets, 0);
}

// A refused edit says why and offers the way out each time; No keeps the user on the page to correct it.
TEST_F(MainWindowEditing, ARefusedAreaEditNeverTrapsTheUser) {
    Open({TextsAndAreas()});
    const TBereichArr before = w->document().device(0).BereichArr;
    ASSERT_TRUE(Select(Tree().PageNode(0, tBereiche)));
    auto* list = w->findChild<QTreeWidget*>(QStringLiteral("lv_Bereich"));
    ASSERT_TRUE(list && list->isVisible());
    QTreeWidgetItem* area = list->topLevelItem(4);
    // A click on the item's centre selects it without ticking its box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(area).center());
    ASSERT_EQ(list->currentItem(), area);
    // The check box's position depends on the style, so its rectangle is asked of the style for
    // row 4.
    QStyleOptionViewItem box;
    box.initFrom(list->viewport());
    box.rect = list->visualRect(list->model()->index(4, 0));
    box.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect tick = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tick.center());
    ASSERT_EQ(area->checkState(0), Qt::Checked);
    // A start of 200 above an end of 100 makes the area invalid and refuses leaving the page.
    Type(w->findChild<QLineEdit*>(QStringLiteral("edt_Range_Start")), QStringLiteral("200"));
    Type(w->findChild<QLineEdit*>(QStringLiteral("edt_Range_End")), QStringLiteral("100"));

    yes = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Clearing each round proves both messages come from this attempt: first the reason, last
        // the WRN4611 offer to discard.
        shown.clear();
        EXPECT_FALSE(Select(Tree().DeviceNode(1))) << "kept to correct, attempt " << attempt;
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.front().text.contains(QStringLiteral("Start value 200 is greater than end value 100")));
        EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("WRN4611 Area configuration was not saved")));
    }
    yes = true;
    // Yes discards the edit: the areas match the snapshot taken before and the document is
    // unchanged.
    EXPECT_TRUE(Select(Tree().DeviceNode(1))) << "discarded";
    EXPECT_EQ(w->document().device(0).BereichArr, before);
    EXPECT_FALSE(w->document().changed());
}

TEST_F(MainWindowEditing, StatusBarCountsTheEntriesTheTextWriteSends) {
    Open({TextsAndAreas()});
    ASSERT_TRUE(Select(Tree().PageNode(0, tFatTexte)));
    const StatusPanels& panels = w->statusPanels();
    const int capacity = TextCapacity(w->document().device(0).cfg.msgConf);
    // Panel 3 counts the entries of the current tab; Until allows for a status refresh that has
    // not happened yet.
    ASSERT_TRUE(Until([&] { return panels.text(3) == QStringLiteral("Count: Al: 4"); })) << panels.text(3).toStdString();
    EXPECT_EQ(panels.text(4), QStringLiteral(" Used: 6")) << "four alarm and two fault entries";
    // Free is the msgConf capacity minus the six used entries.
    EXPECT_EQ(panels.text(5), QStringLiteral(" Free: %1").arg(capacity - 6));
    auto* tabs = w->findChild<QTabBar*>(QStringLiteral("tc_View"));
    ASSERT_TRUE(tabs && tabs->isVisible());
    // Tab 1 counts fault texts (2) and tab 2 counts disablement texts (0), although one record
    // holds an AbText3.
    for (const auto& [tab, text] : {std::pair{1, "Count: St: 2"}, std::pair{2, "Count: Ab: 0"}}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        EXPECT_TRUE(Until([&] { return panels.text(3) == QLatin1String(text); })) << panels.text(3).toStdString();
    }
    SaveScreenshot(*w, QStringLiteral("status_counts_en"));
}

TEST_F(MainWindowEditing, DisplayFormatTestFillsThePreviewInsideTheDialog) {
    Open({TextsAndAreas()});
    ASSERT_TRUE(Select(Tree().PageNode(0, tMsgConfig)));
    auto* format = w->findChild<QPushButton*>(QStringLiteral("btn_GrpFormat"));
    ASSERT_TRUE(format && format->isVisible() && format->isEnabled());
    QString firstLine;
    bool previewShown = false;
    // Queued before the click, because the click blocks in the dialog until it closes; the
    // captured locals therefore outlive the lambda.
    WhenOpen<DisplayFormatDialog>([&](DisplayFormatDialog& d) {
        DisplayPreview* p = d.findChild<DisplayPreview*>();
        previewShown = p && p->isVisible() && p->window() == &d;
        Type(d.findChild<QLineEdit*>(QStringLiteral("edt_Grp")), QStringLiteral("123"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_Test")), Qt::LeftButton);
        // Joins the cells of the preview's first row to search it for the typed group.
        for (int c = 0; p && c < DisplayPreview::kColumns; ++c) firstLine += p->CellText(0, c);
        SaveScreenshot(d, QStringLiteral("display_format_dialog_en"));
        // Cancel ends the dialog, which returns control to the click on `format`.
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_Cancel")), Qt::LeftButton);
    });
    QTest::mouseClick(format, Qt::LeftButton);
    EXPECT_TRUE(previewShown) << "the preview is part of the dialog";
    EXPECT_TRUE(firstLine.contains(QStringLiteral("123"))) << firstLine.toStdString();
}

TEST_F(MainWindowEditing, InputErrorsAreCaptionedAsInputErrors) {
    for (const Lang lang : {Lang::En, Lang::De}) {
        SCOPED_TRACE(lang == Lang::En ? "en" : "de");
        shown.clear();
        Open({TextsAndAreas()}, lang);
        ASSERT_TRUE(Select(Tree().PageNode(0, tFatTexte)));
        Click(Cmd::SelectMode);  // a double-click opens the input dialog only in select mode
        auto* grid = w->findChild<QTableView*>(QStringLiteral("SG_FAT_Daten"));
        ASSERT_TRUE(grid && grid->isVisible());
        WhenOpen<QDialog>([&](QDialog& input) {
            // A group of 0 is rejected on Save, so exactly one error is recorded while the dialog
            // stays open.
            Type(input.findChild<QLineEdit*>(QStringLiteral("edt_Linie")), QStringLiteral("0"));
            QTest::mouseClick(input.findChild<QPushButton*>(QStringLiteral("btn_Save")), Qt::LeftButton);
            EXPECT_TRUE(input.isVisible()) << "the dialog stays open";
            QTest::mouseClick(input.findChild<QPushButton*>(QStringLiteral("btn_Cancel")), Qt::LeftButton);
        });
        const QRect cell = grid->visualRect(grid->model()->index(0, 2));
        // The single click selects the cell in column 2; the double-click that follows opens the
        // input dialog.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, DialogKind::Error);
        EXPECT_EQ(shown[0].caption, lang == Lang::En ? QStringLiteral("Input Error") : QStringLiteral("Eingabefehler"));
        EXPECT_EQ(shown[0].text, lang == Lang::En ? QStringLiteral("Group number must be greater than 0")
                                                  : QStringLiteral("Linie muß größer 0 sein"));
        // Destroying the window lets the next language open a fresh one.
        w.reset();
    }
}

}  // namespace
}  // namespace qx::ui
