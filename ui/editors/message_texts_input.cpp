/*
 * Modal dialog for editing one message text record: the group and detector numbers, plus three
 * text lines each for alarm, fault and disablement, held in a 3×3 field grid whose rows follow
 * kKinds. SetFormat takes the field lengths and the presence of a third line from the text-format
 * mask. SetRecord fills the fields and remembers alarm texts 2 and 3 as opened, and Record reads
 * all fields back. Save and Copy go through Finish, which closes with that outcome only when
 * CheckGroupDetector passes. An event filter on every line edit limits the characters in the
 * number fields and applies overwrite typing.
 */
#include "editors/message_texts_input.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "common/qt_seams.h"
#include "editors/message_texts_keys.h"
#include "editors/message_texts_texts.h"
#include "model/codepage.h"
#include "model/conversions.h"
#include "model/file_menu.h"
#include "model/message_text_rules.h"

namespace qx::ui {

using namespace msgtext;

namespace {

// Indexed [kind][line] in the same kind order as kKinds and texts_.
constexpr const char* kTextFieldNames[3][3] = {
    {"edt_AlText1", "edt_AlText2", "edt_AlText3"},
    {"edt_StText1", "edt_StText2", "edt_StText3"},
    {"edt_AbText1", "edt_AbText2", "edt_AbText3"},
};
constexpr TGridView kKinds[3] = {gsAlarm, gsStoer, gsAbschalt};

QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }
QString FromRecord(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }
std::string ToRecord(const QLineEdit* e) { return Utf8ToCp1252(e->text().toStdString()); }

QLineEdit* NewField(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// One character wider than the longest text it takes.
void SetWidth(QLineEdit* e, int maxLength) {
    e->setMaxLength(maxLength);
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * (maxLength + 1) + 12);
}

}  // namespace

TextInputDialog::TextInputDialog(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TForm_Eingabe"));
    setModal(true);
    auto* grid = new QGridLayout;
    groupLabel_ = new QLabel(this);
    detectorLabel_ = new QLabel(this);
    group_ = NewField("edt_Linie", this);
    detector_ = NewField("edt_Melder", this);
    grid->addWidget(groupLabel_, 0, 1);
    grid->addWidget(detectorLabel_, 0, 2);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(group_);
    numbers->addWidget(detector_);
    numbers->addStretch();
    // The group and detector fields share row 1, spanning the three text columns.
    grid->addLayout(numbers, 1, 1, 1, 3);
    for (int line = 0; line < 3; ++line) {
        lineLabels_[line] = new QLabel(this);
        grid->addWidget(lineLabels_[line], 2, 1 + line);
    }
    for (int kind = 0; kind < 3; ++kind) {
        kindLabels_[kind] = new QLabel(this);
        grid->addWidget(kindLabels_[kind], 3 + kind, 0);
        for (int line = 0; line < 3; ++line) {
            texts_[kind][line] = NewField(kTextFieldNames[kind][line], this);
            grid->addWidget(texts_[kind][line], 3 + kind, 1 + line);
        }
    }
    // Installed once every line edit exists, so the filter covers group, detector and all nine
    // text fields.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    for (int line = 1; line < 3; ++line)
        connect(texts_[0][line], &QLineEdit::editingFinished, this, [this, line] { FollowAlarmText(line); });

    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("btn_Save"));
    save_->setDefault(true);
    copy_ = new QPushButton(this);
    copy_->setObjectName(QStringLiteral("btn_Copy"));
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    help_ = new QPushButton(this);
    help_->setObjectName(QStringLiteral("btn_Help"));
    extend_ = new QPushButton(this);
    extend_->setObjectName(QStringLiteral("btn_Extended"));
    auto* buttons = new QVBoxLayout;
    // With auto-default off on every button, Enter in a field triggers Save, the default button,
    // rather than whichever button has focus.
    for (QPushButton* b : {save_, copy_, cancel_, help_, extend_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    save_->setDefault(true);
    buttons->addStretch();
    connect(save_, &QPushButton::clicked, this, [this] { Finish(Saved); });
    connect(copy_, &QPushButton::clicked, this, [this] { Finish(Copied); });
    // Cancel closes without checking group and detector; Cancelled is 0, the same value as
    // QDialog::Rejected.
    connect(cancel_, &QPushButton::clicked, this, [this] { done(Cancelled); });
    connect(help_, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerHomePage))); });
    connect(extend_, &QPushButton::clicked, this, [this] { SetExtended(!extended_); });

    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
    // Format 0 gives every field a length and sets row visibility before the first Relabel.
    SetFormat(0);
    Relabel(Lang::De);
}

QLineEdit* TextInputDialog::field(const char* objectName) const {
    return findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

void TextInputDialog::SetFormat(int cTxtformat) {
    const TFatInputMask& mask = FatInputMask(cTxtformat);
    isText3_ = IsText3Format(cTxtformat);
    freeText_ = mask.FreierText;
    SetWidth(group_, mask.LLi);
    SetWidth(detector_, mask.LMe);
    const int widths[3] = {mask.LT1, mask.LT2, mask.LT3};
    // All three kinds get the same per-line lengths; a line whose mask length is 0 still gets a
    // field that takes one character.
    for (auto& kind : texts_)
        for (int line = 0; line < 3; ++line) SetWidth(kind[line], std::max(widths[line], 1));
    ShowRows();
}

void TextInputDialog::SetRecord(const TFatDataType& rec) {
    group_->setText(FromRecord(rec.sLinie));
    detector_->setText(FromRecord(rec.sMelder));
    for (int kind = 0; kind < 3; ++kind)
        for (int line = 0; line < 3; ++line) texts_[kind][line]->setText(FromRecord(ViewText(rec, kKinds[kind], line)));
    // This is the baseline FollowAlarmText compares against; it stays fixed until the next
    // SetRecord.
    openedAlarm_ = {texts_[0][1]->text(), texts_[0][2]->text()};
    group_->setFocus();
    group_->selectAll();
}

TFatDataType TextInputDialog::Record() const {
    TFatDataType r;
    r.sLinie = ToRecord(group_);
    r.sMelder = ToRecord(detector_);
    str40* fields[3][3] = {{&r.AlText1, &r.AlText2, &r.AlText3},
                           {&r.StText1, &r.StText2, &r.StText3},
                           {&r.AbText1, &r.AbText2, &r.AbText3}};
    for (int kind = 0; kind < 3; ++kind)
        for (int line = 0; line < 3; ++line)
            if (line < 2 || isText3_) *fields[kind][line] = ToRecord(texts_[kind][line]);
    return r;
}

void TextInputDialog::SetExtended(bool extended) {
    extended_ = extended;
    extend_->setText(Q(extended_ ? kBtnCompact : kBtnExtend, lang_));
    ShowRows();
}

void TextInputDialog::ShowRows() {
    for (int kind = 0; kind < 3; ++kind) {
        // The alarm row is always visible; the fault and disablement rows appear only in extended
        // mode.
        const bool kindShown = kind == 0 || extended_;
        kindLabels_[kind]->setVisible(kindShown);
        for (int line = 0; line < 3; ++line) texts_[kind][line]->setVisible(kindShown && (line < 2 || isText3_));
    }
    lineLabels_[2]->setVisible(isText3_);
}

void TextInputDialog::Relabel(Lang lang) {
    lang_ = lang;
    setWindowTitle(Q(kInputTitle, lang));
    groupLabel_->setText(Q(kLblGroup, lang));
    detectorLabel_->setText(Q(kLblDetector, lang));
    const Text* lines[] = {&kLblText1, &kLblText2, &kLblText3};
    const Text* kinds[] = {&kLblAlarm, &kLblFault, &kLblDisable};
    for (int i = 0; i < 3; ++i) {
        lineLabels_[i]->setText(Q(*lines[i], lang));
        kindLabels_[i]->setText(Q(*kinds[i], lang));
        // Each text field's accessible name is its kind label, trimmed, followed by a space and
        // its line label.
        for (int line = 0; line < 3; ++line)
            texts_[i][line]->setAccessibleName(Q(*kinds[i], lang).trimmed() + QLatin1Char(' ') + Q(*lines[line], lang));
    }
    group_->setAccessibleName(Q(kLblGroup, lang));
    detector_->setAccessibleName(Q(kLblDetector, lang));
    const std::pair<QPushButton*, const Text*> buttons[] = {
        {save_, &kBtnSave}, {copy_, &kBtnCopy}, {cancel_, &kBtnCancel}, {help_, &kBtnHelp}};
    for (const auto& [b, t] : buttons) {
        b->setText(Q(*t, lang));
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    }
    extend_->setText(Q(extended_ ? kBtnCompact : kBtnExtend, lang));
    // The extend button's accessible name drops the mnemonic ampersand and any angle brackets from
    // its caption.
    extend_->setAccessibleName(extend_->text().remove(QLatin1Char('&')).remove(QLatin1Char('<')).remove(QLatin1Char('>')).trimmed());
}

void TextInputDialog::Finish(Outcome outcome) {
    // Empty when both numbers pass; otherwise it names the field that failed.
    const auto failed = CheckGroupDetector(ToRecord(group_), ToRecord(detector_));
    if (!failed) {
        done(outcome);
        return;
    }
    ShowCaptioned(dialogs_, DialogKind::Error, kInputErrorCaption, InputErrorText(*failed).in(lang_), lang_);
    // Focus and a full selection go to the failed field, so the user can retype it at once.
    QLineEdit* e = *failed == InputField::Group ? group_ : detector_;
    e->setFocus();
    e->selectAll();
}

// Fault and disablement text 2/3 follow the alarm text while the user has not made them his own.
void TextInputDialog::FollowAlarmText(int line) {
    const QString now = texts_[0][line]->text();
    for (int kind = 1; kind < 3; ++kind) {
        QLineEdit* e = texts_[kind][line];
        if (e->text().isEmpty() || e->text() == openedAlarm_[line - 1]) e->setText(now);
    }
}

bool TextInputDialog::eventFilter(QObject* watched, QEvent* e) {
    // Events other than key presses pass through unchanged.
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(e);
    if (edit == group_ || edit == detector_) {
        const QString typed = key->text();
        // Only printable characters (code 0x20 or above, not DEL) are checked, so Backspace,
        // arrows and shortcuts still reach the number fields. Returning true swallows a rejected
        // key.
        if (!typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7F) {
            const auto field = edit == group_ ? InputField::Group : InputField::Detector;
            if (!AcceptedInNumberField(typed.at(0).unicode(), field, freeText_)) return true;
        }
    }
    // Overwrite typing applies to every filtered line edit, the number fields included, once their
    // character check has passed.
    if (edit && TypeOverwriting(edit, key)) return true;
    return QDialog::eventFilter(watched, e);
}

}  // namespace qx::ui
