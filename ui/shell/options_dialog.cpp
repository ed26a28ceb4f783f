/*
 * Builds a dialog with a checkbox for showing the log pane and two radio-button groups, one for
 * the log level and one for the language, and keeps the values it was opened with. Each radio
 * button is added to a QButtonGroup with its position as its id, so button ids and choice indexes
 * are the same numbers. Relabel writes every caption in one language: it runs once after all
 * widgets exist, and again on each language click. The getters read the widgets only once result()
 * is Accepted; before that, or after Cancel, they return the constructor values.
 */
#include "shell/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/option_choices.h"

namespace qx::ui {

namespace {

// Converts the UTF-8 text that the Text holds for language l into a QString.
QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

// Captions, and the same without mnemonic marks and framing blanks for assistive technology.
template <class W>
void Label(W* widget, const Text& t, Lang l) {
    // A group box shows a title, not a text, and `if constexpr` lets each widget type compile
    // against only the setter it has.
    if constexpr (std::is_base_of_v<QGroupBox, W>)
        widget->setTitle(Q(t, l));
    else
        widget->setText(Q(t, l));
    // For example, "&Cancel " becomes "Cancel", because simplified() also trims the outer blanks
    // and collapses inner runs of whitespace.
    widget->setAccessibleName(Q(t, l).remove(u'&').simplified());
}

}  // namespace

OptionsDialog::OptionsDialog(int languageId, int logLevel, bool showLog, QWidget* parent)
    : QDialog(parent),
      languageId_(languageId),
      logLevel_(LogLevelChoice(logLevel)),
      showLog_(showLog),
      shown_(LangOfId(languageId)) {
    setObjectName(QStringLiteral("TForm_Option"));
    auto* v = new QVBoxLayout(this);

    display_ = new QGroupBox;
    display_->setObjectName(QStringLiteral("gb_Display"));
    displayLog_ = new QCheckBox;
    displayLog_->setObjectName(QStringLiteral("cb_DisplayLog"));
    displayLog_->setChecked(showLog_);
    (new QVBoxLayout(display_))->addWidget(displayLog_);
    v->addWidget(display_);

    logBox_ = RadioGroup("rb_LogLevel", logLevels_, kLogLevelCount);
    // RadioGroup numbered the buttons 0 to count-1, so the choice index picks the button directly.
    logLevels_->button(logLevel_)->setChecked(true);
    v->addWidget(logBox_);
    languageBox_ = RadioGroup("rb_Language", languages_, 2);
    // LanguageChoice turns the id into a button index; LanguageIdOfChoice turns a clicked index
    // back into an id.
    languages_->button(LanguageChoice(languageId_))->setChecked(true);
    // Only the dialog's own texts follow the choice; the program keeps its language until OK.
    connect(languages_, &QButtonGroup::idClicked, this,
            [this](int choice) { Relabel(LangOfId(LanguageIdOfChoice(choice))); });
    v->addWidget(languageBox_);

    auto* buttons = new QDialogButtonBox;
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("btn_OK"));
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    // accept() and reject() set result(), and Chosen() reads that value to decide which source the
    // getters use.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);

    // This call must come last because Relabel touches every widget and every button created
    // above.
    Relabel(shown_);
}

// `group` is an out-parameter, so the caller's member is filled in. The QButtonGroup is parented
// to the box and is destroyed with it. Buttons get names such as "rb_LogLevel_0".
QGroupBox* OptionsDialog::RadioGroup(const char* name, QButtonGroup*& group, int count) {
    auto* box = new QGroupBox;
    box->setObjectName(QString::fromUtf8(name));
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton;
        b->setObjectName(QStringLiteral("%1_%2").arg(box->objectName()).arg(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

void OptionsDialog::Relabel(Lang lang) {
    using namespace option_text;
    shown_ = lang;
    setWindowTitle(Q(kTitle, lang));
    Label(display_, kDisplayGroup, lang);
    Label(displayLog_, kShowLog, lang);
    Label(logBox_, kLogGroup, lang);
    for (int i = 0; i < kLogLevelCount; ++i) Label(logLevels_->button(i), kLogLevels[i], lang);
    Label(languageBox_, kLanguageGroup, lang);
    for (int i = 0; i < 2; ++i) Label(languages_->button(i), kLanguages[i], lang);
    Label(ok_, kOk, lang);
    Label(cancel_, kCancel, lang);
}

int OptionsDialog::LanguageId() const {
    return Chosen() ? LanguageIdOfChoice(languages_->checkedId()) : languageId_;
}

// Both branches give a choice index: logLevel_ already went through LogLevelChoice, and the
// checked id is a button index.
int OptionsDialog::LogLevel() const { return Chosen() ? logLevels_->checkedId() : logLevel_; }

bool OptionsDialog::ShowLog() const { return Chosen() ? displayLog_->isChecked() : showLog_; }

}  // namespace qx::ui
