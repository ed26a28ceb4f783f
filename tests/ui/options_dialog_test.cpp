/*
 * Tests OptionsDialog, which is built from a language id, a log level and a show-log flag. The
 * tests check four things: the dialog opens with those choices checked and its captions in the
 * matching language, a language click relabels it at once without changing LanguageId, no layout
 * fault appears in either language or after a switch, and OK returns the new choices while Cancel
 * keeps the old ones. Child finds controls by object name and records a failure when a name is
 * missing.
 */
#include "shell/options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "layout_faults.h"
#include "model/option_choices.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

template <class W>
W* Child(const QWidget& parent, const char* name) {
    auto* w = parent.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

std::string Of(const Text& t, Lang l) { return t.in(l); }

// Every caption of the dialog in `lang`.
void ExpectCaptions(const OptionsDialog& dlg, Lang lang) {
    using namespace option_text;
    EXPECT_EQ(dlg.windowTitle().toStdString(), Of(kTitle, lang));
    EXPECT_EQ(Child<QGroupBox>(dlg, "gb_Display")->title().toStdString(), Of(kDisplayGroup, lang));
    EXPECT_EQ(Child<QCheckBox>(dlg, "cb_DisplayLog")->text().toStdString(), Of(kShowLog, lang));
    EXPECT_EQ(Child<QGroupBox>(dlg, "rb_LogLevel")->title().toStdString(), Of(kLogGroup, lang));
    // Only one radio per group is checked by caption: log level index 2 and language index 1.
    EXPECT_EQ(Child<QRadioButton>(dlg, "rb_LogLevel_2")->text().toStdString(), Of(kLogLevels[2], lang));
    EXPECT_EQ(Child<QGroupBox>(dlg, "rb_Language")->title().toStdString(), Of(kLanguageGroup, lang));
    EXPECT_EQ(Child<QRadioButton>(dlg, "rb_Language_1")->text().toStdString(), Of(kLanguages[1], lang));
    EXPECT_EQ(Child<QPushButton>(dlg, "btn_Cancel")->text().toStdString(), Of(kCancel, lang));
    // Also checks the language the dialog reports as shown, not only its texts.
    EXPECT_EQ(dlg.ShownLanguage(), lang);
}

TEST(OptionsDialog, OpensWithTheCurrentChoicesInTheCurrentLanguage) {
    // 1033 shows English with rb_Language_1, while 1031 and 2055 both show German with
    // rb_Language_0; log level 7 is expected to check rb_LogLevel_0.
    const struct {
        int languageId, logLevel;
        bool showLog;
        Lang lang;
        const char* language;
        const char* level;
    } cases[] = {{1033, 2, false, Lang::En, "rb_Language_1", "rb_LogLevel_2"},
                 {1031, 1, true, Lang::De, "rb_Language_0", "rb_LogLevel_1"},
                 {2055, 7, true, Lang::De, "rb_Language_0", "rb_LogLevel_0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languageId);
        OptionsDialog dlg(c.languageId, c.logLevel, c.showLog);
        ExpectCaptions(dlg, c.lang);
        EXPECT_TRUE(Child<QRadioButton>(dlg, c.language)->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dlg, c.level)->isChecked());
        EXPECT_EQ(Child<QCheckBox>(dlg, "cb_DisplayLog")->isChecked(), c.showLog);
        // Every button, including ones without a caption checked above, must carry an accessible
        // name.
        for (auto* w : dlg.findChildren<QAbstractButton*>())
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
}

TEST(OptionsDialog, ALanguageClickRelabelsTheDialogAtOnce) {
    OptionsDialog dlg(1033, 0, true);
    dlg.show();
    SaveScreenshot(dlg, QStringLiteral("options_dialog_en"));
    Child<QRadioButton>(dlg, "rb_Language_0")->click();
    ExpectCaptions(dlg, Lang::De);
    SaveScreenshot(dlg, QStringLiteral("options_dialog_de"));
    EXPECT_EQ(dlg.LanguageId(), 1033) << "the program keeps its language until OK";
    Child<QRadioButton>(dlg, "rb_Language_1")->click();
    ExpectCaptions(dlg, Lang::En);
}

TEST(OptionsDialog, EveryCaptionHasItsRoomInBothLanguagesAlsoAfterASwitch) {
    // Each language is opened and checked, then the other language is clicked and checked again,
    // so both a fresh layout and a relabelled one are measured.
    for (int languageId : {kLangIdGerman, kLangIdEnglish}) {
        OptionsDialog dlg(languageId, 0, true);
        dlg.show();
        const std::string opened = languageId == kLangIdGerman ? "opened in German" : "opened in English";
        for (const std::string& f : layout_check::LayoutFaults(dlg)) ADD_FAILURE() << opened << ": " << f;
        Child<QRadioButton>(dlg, languageId == kLangIdGerman ? "rb_Language_1" : "rb_Language_0")->click();
        for (const std::string& f : layout_check::LayoutFaults(dlg)) ADD_FAILURE() << opened << ", switched: " << f;
    }
}

// Cancel after changing all three choices leaves everything as it was; OK takes the choices.
TEST(OptionsDialog, OkTakesTheChoicesCancelKeepsTheOldOnes) {
    // Both cases start from 1033/0/true and make the same three changes; Cancel expects the start
    // values back, and OK expects the changed ones.
    const struct {
        const char* button;
        int languageId, logLevel;
        bool showLog;
    } cases[] = {{"btn_Cancel", 1033, 0, true}, {"btn_OK", 1031, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        OptionsDialog dlg(1033, 0, true);
        dlg.show();
        Child<QRadioButton>(dlg, "rb_Language_0")->click();
        Child<QRadioButton>(dlg, "rb_LogLevel_2")->click();
        Child<QCheckBox>(dlg, "cb_DisplayLog")->click();
        Child<QPushButton>(dlg, c.button)->click();
        // Either button closes the dialog.
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.LanguageId(), c.languageId);
        EXPECT_EQ(dlg.LogLevel(), c.logLevel);
        EXPECT_EQ(dlg.ShowLog(), c.showLog);
    }
}

}  // namespace
}  // namespace qx::ui
