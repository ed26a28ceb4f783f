/*
 * Tests the message configuration page. Each test builds an Editor, which edits device 0's message
 * block in a fixture document, relabels the page in German and loads it. The test then drives
 * radio buttons, check boxes and buttons by object name and reads back what Store writes into the
 * document. Case tables show how loaded values select radio buttons and how some values are
 * rewritten on saving. Other tests cover the buzzer lock, posted window events and log lines, the
 * format and offset editors injected through SetEditors, and the offset check in ConfigDialog.
 */
#include "editors/message_config_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "editor_fixture.h"
#include "editors/config_dialog.h"
#include "editors/message_texts_format_dialog.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using test::Bold;
using test::Child;

// Editor is the whole setup a test needs, and its order of steps matters: the edited block is
// stored in the document before Load, so the page shows the edited values and not the fixture's.
struct Editor {
    test::EditorFixture f;
    MessageConfigPage page{f.ctx};

    // With no edit function the block is stored back as the fixture created it.
    explicit Editor(const std::function<void(TMsgConfData&)>& edit = {}) {
        TDeviceData d = f.doc.device(0);
        if (edit) edit(d.cfg.msgConf);
        f.doc.StoreIfChanged(0, d);
        // Relabel to German comes before Load, so every Editor starts with German captions; only
        // the format and offset test switches to English later.
        page.Relabel(Lang::De);
        page.Load(0);
    }
    QCheckBox* Box(const char* n) { return Child<QCheckBox>(page, n); }
    QRadioButton* Radio(const char* n) { return Child<QRadioButton>(page, n); }
    // Saved stores the page and returns device 0's block as the document now holds it. A failed
    // Store is reported as a test failure, but the block is still returned, so the checks that
    // follow run against whatever the document kept.
    TMsgConfData Saved() {
        EXPECT_TRUE(page.Store());
        return f.doc.device(0).cfg.msgConf;
    }
};

// What a block shows and what saving it unchanged stores.
TEST(MessageConfigPage, LoadsAndSavesTheBlockAsTheDeviceExpects) {
    // Each case edits the block before loading, names the radio button that must then be checked,
    // and tests the saved block. For example, a loaded cTxtformat of 1 checks rg_MsgFormat_0 and
    // is written back as 5, although nothing was touched on the page.
    const struct Case {
        const char* what;
        std::function<void(TMsgConfData&)> edit;
        const char* checked;
        std::function<bool(const TMsgConfData&)> saved;
    } cases[] = {
        {"format 1 is stored as 5", [](TMsgConfData& m) { m.cTxtformat = 1; }, "rg_MsgFormat_0",
         [](const TMsgConfData& m) { return m.cTxtformat == 5; }},
        {"format 3 is stored as 6", [](TMsgConfData& m) { m.cTxtformat = 3; }, "rg_MsgFormat_2",
         [](const TMsgConfData& m) { return m.cTxtformat == 6; }},
        {"text source 0 is stored as 1", [](TMsgConfData& m) { m.cAppPlugPlay = 0; }, "rg_PlugPlay_0",
         [](const TMsgConfData& m) { return m.cAppPlugPlay == 1; }},
        {"steady fault buzzer", [](TMsgConfData& m) { m.cAppSummer = 0x30; }, "rg_Summer_St_2",
         [](const TMsgConfData& m) { return m.cAppSummer == 0x20; }},
        {"cAppExt2 is cleared", [](TMsgConfData& m) { m.cAppExt2 = 5; m.cAppExt3 = 9; m.iCountAl = 77; }, "rg_PlugPlay_0",
         [](const TMsgConfData& m) { return m.cAppExt2 == 0 && m.cAppExt3 == 9 && m.iCountAl == 77; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Editor per case, so no case sees another case's edits.
        Editor s(c.edit);
        EXPECT_TRUE(s.Radio(c.checked)->isChecked());
        // Saving without any clicks isolates the conversion done by Load and Store; the last case
        // shows cAppExt2 zeroed while cAppExt3 and iCountAl pass through unchanged.
        EXPECT_TRUE(c.saved(s.Saved()));
    }
}

TEST(MessageConfigPage, BuzzerPermanentlyOffClearsAndLocksTheOtherBuzzerControls) {
    // 0x93 loads as the choice behind rg_Summer_Ab_2, which is bold as a non-default choice.
    // Ticking the permanently-off box resets both radio groups to their first buttons, clears and
    // disables the repeat box, disables the steady group, and the block is saved as 0x04.
    Editor s([](TMsgConfData& m) { m.cAppSummer = 0x93; });
    EXPECT_TRUE(s.Radio("rg_Summer_Ab_2")->isChecked());
    EXPECT_TRUE(Bold(s.Radio("rg_Summer_Ab_2")));
    s.Box("cbx_Summer_State")->click();
    EXPECT_TRUE(s.Radio("rg_Summer_St_0")->isChecked());
    EXPECT_TRUE(s.Radio("rg_Summer_Ab_0")->isChecked());
    EXPECT_FALSE(s.Box("cbx_Summer_Repeat")->isChecked());
    EXPECT_FALSE(s.Box("cbx_Summer_Repeat")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(s.page, "rg_Summer_St")->isEnabled());
    EXPECT_TRUE(Bold(s.Box("cbx_Summer_State")));
    EXPECT_EQ(s.Saved().cAppSummer, 0x04);
    // Unticking releases the lock again, which shows as cbx_Summer_2BMZ becoming enabled.
    s.Box("cbx_Summer_State")->click();
    EXPECT_TRUE(s.Box("cbx_Summer_2BMZ")->isEnabled());
}

TEST(MessageConfigPage, ChoicesAreAnnouncedAndBitsStored) {
    Editor s;
    // After the click below, the same box turns bold, marking a departure from the default.
    EXPECT_FALSE(Bold(s.Box("cb_View_Al"))) << "shown by default";
    s.Radio("rg_PlugPlay_1")->click();
    s.Box("cb_View_Bereich")->click();
    s.Box("cb_View_Al")->click();
    s.Box("cbx_OptMsg_NoDetect0")->click();
    // Only two of the four clicks post window events: the text source posts TextMode with 2 and
    // the area box posts DisplayAreaSwitch with 1; the other two boxes post nothing.
    EXPECT_EQ(s.f.Events(), (std::vector<WindowEvent>{{WindowEventKind::TextMode, 2},
                                                      {WindowEventKind::DisplayAreaSwitch, 1}}));
    EXPECT_TRUE(Bold(s.Box("cb_View_Al")));
    const TMsgConfData m = s.Saved();
    EXPECT_EQ(m.cAppPlugPlay, 2);
    EXPECT_EQ(m.cAppSys2, 2);
    EXPECT_EQ(m.cAppMsg1, 6);
    EXPECT_EQ(m.cAppExt1, 8);
    // Storing a changed block writes exactly one debug line to the log.
    EXPECT_EQ(s.f.LogLines(), std::vector<std::string>{"D DBG0052 DEBUG Message Configuration Data Changed and saved"});
}

TEST(MessageConfigPage, FormatAndOffsetComeFromTheirDialogs) {
    Editor s;
    std::string seenOffset;
    // SetEditors swaps both dialogs for lambdas, so nothing modal opens. The format editor returns
    // a fixed format; the offset editor records the offset it is handed and returns -12.
    s.page.SetEditors([](const std::string&) { return std::optional<std::string>("LL MMM"); },
                      [&](const std::string& o) {
                          seenOffset = o;
                          return std::optional<std::string>("-12");
                      });
    auto* parameter = Child<QPushButton>(s.page, "btn_Parameter");
    EXPECT_FALSE(Bold(parameter));
    parameter->click();
    Child<QPushButton>(s.page, "btn_GrpFormat")->click();
    // The offset editor is handed the current offset, which is 0 for the default block.
    EXPECT_EQ(seenOffset, "0");
    EXPECT_TRUE(Bold(parameter)) << "an offset other than 0 stands out";
    const TMsgConfData m = s.Saved();
    EXPECT_EQ(m.szTxtOffset, "-12");
    EXPECT_EQ(m.szTxtFormat, "LL MMM");
    // Editors that return nullopt act as Cancel, so the stored values must stay.
    s.page.SetEditors([](const std::string&) { return std::nullopt; }, [](const std::string&) { return std::nullopt; });
    parameter->click();
    EXPECT_EQ(s.Saved().szTxtOffset, "-12") << "cancel keeps it";
    // English is used only to check captions and accessible names; German is restored before the
    // screenshot.
    s.page.Relabel(Lang::En);
    EXPECT_EQ(s.Radio("rg_Summer_Ab_1")->text(), QStringLiteral("pulsing"));
    test::ExpectAccessibleNames(s.page);
    s.page.Relabel(Lang::De);
    // The page is grown to at least 900x480 so the screenshot is not cut down to the size hint.
    s.page.resize(s.page.sizeHint().expandedTo(QSize(900, 480)));
    s.page.show();
    SaveScreenshot(s.page, QStringLiteral("message_config_page_de"));
}

TEST(ConfigDialog, OffsetIsCheckedBeforeOk) {
    const struct {
        const char* typed;
        bool accepted;
        const char* offset;
    } cases[] = {{"", true, "0"}, {"-123", true, "-123"}, {"12-3", false, "12-3"}, {"12345", true, "1234"},
                 {"a7", true, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // With no scripted answers every message is answered Ok; shown collects each message text.
        ScriptedDialogs dialogs({}, DialogAnswer::Ok);
        ConfigDialog dlg(dialogs, Lang::De);
        dlg.LoadOffset(QStringLiteral("5"));
        auto* edit = Child<QLineEdit>(dlg, "edt_Config_Offset");
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dlg.Offset().toStdString(), c.offset);
        EXPECT_EQ(dialogs.shown.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(dialogs.shown[0].text, "Offset muß zwischen -9999 und 9999 liegen");
        }
    }
    ScriptedDialogs dialogs;
    ConfigDialog dlg(dialogs, Lang::En);
    dlg.LoadOffset(QStringLiteral("77"));
    // Default resets the offset to 0 whatever was loaded; the English captions are checked on the
    // same dialog.
    Child<QPushButton>(dlg, "btn_Default")->click();
    EXPECT_EQ(dlg.Offset(), QStringLiteral("0"));
    EXPECT_EQ(Child<QPushButton>(dlg, "btn_Cancel")->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Configuration"));
}

TEST(MessageConfigPage, FormatButtonOpensTheDisplayFormatDialogOnTheWorkingCopy) {
    // Without SetEditors the format button opens the real DisplayFormatDialog modally. The
    // zero-delay timer fires inside that dialog's event loop, reads the format it was given,
    // changes the separator and applies.
    Editor s([](TMsgConfData& m) { m.szTxtFormat = "  00 -# "; });
    std::string shown;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<DisplayFormatDialog*>(QApplication::activeModalWidget());
        // ASSERT_NE returns only from the lambda, not from the test.
        ASSERT_NE(d, nullptr) << "the display format dialog is open";
        shown = d->Format();
        d->findChild<QLineEdit*>(QStringLiteral("edt_trennzeichen"))->setText(QStringLiteral("/"));
        d->findChild<QPushButton*>(QStringLiteral("btn_Apply"))->click();
    });
    Child<QPushButton>(s.page, "btn_GrpFormat")->click();
    EXPECT_EQ(shown, "  00 -# ");
    // Only the separator changed, so '-' becomes '/' in the working copy that Store then writes.
    EXPECT_EQ(s.Saved().szTxtFormat, "  00 /# ");
}

}  // namespace
}  // namespace qx::ui
