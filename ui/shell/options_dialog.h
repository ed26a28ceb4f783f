#pragma once
// The options dialog (`TForm_Option`): show the log pane, log level, program language. It stores
// nothing; a click on a language shows the dialog's own texts in that language at once.
//
// Wiring in the main window (after the dialog, OK or Cancel, the language is applied with InitTexte):
//   OptionsDialog dlg(languageId, logLevel, logShown, this);
//   if (dlg.exec() == QDialog::Accepted) { take dlg.ShowLog(), dlg.LogLevel(), dlg.LanguageId() }
// Until OK the getters give the values the dialog was opened with, so Cancel changes nothing.
#include <QDialog>

#include "model/language.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qx::ui {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(int languageId, int logLevel, bool showLog, QWidget* parent = nullptr);

    int LanguageId() const;
    int LogLevel() const;
    bool ShowLog() const;
    // The language the dialog's own texts are in.
    Lang ShownLanguage() const { return shown_; }

private:
    void Relabel(Lang lang);
    QGroupBox* RadioGroup(const char* name, QButtonGroup*& group, int count);
    bool Chosen() const { return result() == QDialog::Accepted; }

    int languageId_;
    int logLevel_;
    bool showLog_;
    Lang shown_;
    QGroupBox* display_ = nullptr;
    QCheckBox* displayLog_ = nullptr;
    QGroupBox* logBox_ = nullptr;
    QButtonGroup* logLevels_ = nullptr;
    QGroupBox* languageBox_ = nullptr;
    QButtonGroup* languages_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace qx::ui
