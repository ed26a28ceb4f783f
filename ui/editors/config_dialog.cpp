/*
 * Provides a one-tab dialog for a single offset value, with its note and OK, Cancel, Defaults and
 * Help buttons. OffsetKeys screens each keystroke by character and length. CheckField runs the
 * range check, then writes back the checked text, or shows an error and returns focus to the
 * field. The check runs twice: from the event filter when the field loses focus, and from accept.
 * The checking_ flag and the Cancel test keep the filter from checking while the error box is up
 * or when the user is leaving for Cancel.
 */
#include "editors/config_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

#include "common/qt_seams.h"
#include "model/message_config_rules.h"
#include "model/message_text_rules.h"

namespace qx::ui {
namespace {

constexpr Text kTitle{"Konfiguration", "Configuration"};
constexpr Text kOffsetPage{"Offset", "Offset"};
constexpr Text kNote{"Wertebereich -9999 bis 9999\r\n\r\nDieser Wert wird auf die tatsächliche \r\nMeldergruppe addiert",
                     "Value range -9999 to 9999\r\n\r\nThis value is added to the actual\r\ndetector group"};
constexpr Text kOk{"&Ok", "&Ok"};
constexpr Text kCancel{"&Abbrechen", "&Cancel"};
constexpr Text kDefaults{"&Standardwerte", "&Defaults"};
constexpr Text kDefaultsHint{"Zürcksetzen auf Standardeinstellungen", "Reset to default settings"};
constexpr Text kHelp{"&Hilfe", "&Help"};
constexpr int kOffsetTextMax = 40;

// Only digits and "-", five characters with a leading "-", else four; the value is checked on leaving.
class OffsetKeys : public QValidator {
public:
    using QValidator::QValidator;
    // Only screens typing: it returns Intermediate, never Acceptable, so the numeric range is left
    // to CheckField when the field is left or OK is pressed.
    State validate(QString& text, int&) const override {
        const std::string s = text.toStdString();
        for (char c : s)
            if (!OffsetKeyAccepted(c)) return Invalid;
        // The length limit comes from OffsetMaxLength. For example, "-9999" has five characters
        // and passes, while "12345" exceeds the four allowed without a leading "-" and the
        // keystroke is refused.
        return static_cast<int>(s.size()) <= OffsetMaxLength(s) ? Intermediate : Invalid;
    }
};

// The Text constants break lines with "\r\n". Dropping the '\r' leaves plain '\n' breaks for the
// label and the help message box.
QString Plain(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)).remove(QLatin1Char('\r')); }

}  // namespace

ConfigDialog::ConfigDialog(UserDialogs& dialogs, Lang lang, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), lang_(lang) {
    setObjectName(QStringLiteral("TForm_Config"));
    setWindowTitle(QString::fromUtf8(kTitle.in(lang)));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* grid = new QGridLayout(page);
    auto* label = new QLabel(page);
    edt_Config_Offset = new QLineEdit(page);
    edt_Config_Offset->setObjectName(QStringLiteral("edt_Config_Offset"));
    // The validator is parented to the field, so Qt deletes it along with the field.
    edt_Config_Offset->setValidator(new OffsetKeys(edt_Config_Offset));
    // The dialog watches the field's events so that eventFilter can catch FocusOut.
    edt_Config_Offset->installEventFilter(this);
    label->setBuddy(edt_Config_Offset);
    auto* note = new QLabel(Plain(kNote, lang), page);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edt_Config_Offset, 0, 1);
    grid->addWidget(note, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    tabs->addTab(page, QString::fromUtf8(kOffsetPage.in(lang)));

    auto* buttons = new QDialogButtonBox(this);
    // Buttons are created without a caption. PageTexts sets caption and hint in Apply, so they
    // follow the chosen language.
    const auto button = [&](const char* name, Text caption, QDialogButtonBox::ButtonRole role, Text hint = {}) {
        auto* b = buttons->addButton(QString(), role);
        b->setObjectName(QString::fromLatin1(name));
        texts_.Add(b, caption, hint);
        return b;
    };
    auto* ok = button("btn_Ok", kOk, QDialogButtonBox::AcceptRole);
    cancel_ = button("btn_Cancel", kCancel, QDialogButtonBox::RejectRole);
    auto* defaults = button("btn_Default", kDefaults, QDialogButtonBox::ResetRole, kDefaultsHint);
    auto* help = button("btn_Help", kHelp, QDialogButtonBox::HelpRole);
    ok->setDefault(true);
    texts_.Add(label, kMsgConfigOffset);
    texts_.Add(edt_Config_Offset, kMsgConfigOffset);
    texts_.Add(note, kNote);
    texts_.Apply(lang);
    // Set again after Apply so the note always ends up with the carriage-return-free text,
    // whatever Apply put there.
    note->setText(Plain(kNote, lang));
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConfigDialog::reject);
    // Only sets the text. The range check still runs when the field is left or OK is pressed.
    connect(defaults, &QPushButton::clicked, this, [this] { edt_Config_Offset->setText(QStringLiteral("0")); });
    connect(help, &QPushButton::clicked, this, [this] { dialogs_.Info(Plain(kNote, lang_).toStdString()); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addWidget(buttons);
}

void ConfigDialog::LoadOffset(const QString& offset) { edt_Config_Offset->setText(offset); }

// The returned text is cut to kOffsetTextMax (40) characters.
QString ConfigDialog::Offset() const { return edt_Config_Offset->text().left(kOffsetTextMax); }

bool ConfigDialog::CheckField() {
    // An empty optional means the value was refused. Otherwise it holds the text to keep.
    const auto checked = CheckedOffset(edt_Config_Offset->text().toStdString());
    if (!checked) {
        // The message box takes focus from the field. checking_ stops that FocusOut from starting
        // a second check inside this one.
        checking_ = true;
        ShowCaptioned(dialogs_, DialogKind::Error, kInputErrorCaption, kOffsetRange.in(lang_), lang_);
        checking_ = false;
        edt_Config_Offset->setFocus();
        return false;
    }
    // Replaces what was typed with the form CheckedOffset returned.
    edt_Config_Offset->setText(QString::fromStdString(*checked));
    return true;
}

void ConfigDialog::accept() {
    // Checks again here because OK is the default button, so Enter can accept without the field
    // ever losing focus.
    if (CheckField()) QDialog::accept();
}

bool ConfigDialog::eventFilter(QObject* watched, QEvent* event) {
    // Leaving for Cancel needs no check; the message box itself takes the focus while it is shown.
    if (watched == edt_Config_Offset && event->type() == QEvent::FocusOut && isVisible() && !checking_ &&
        QApplication::focusWidget() != cancel_)
        CheckField();
    // The filter never consumes the event, so the field still handles its own focus loss.
    return QDialog::eventFilter(watched, event);
}

}  // namespace qx::ui
