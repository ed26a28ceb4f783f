/*
 * Dialog for choosing how group and detector numbers are laid out: an alignment for each, set with
 * two radio groups, and a one-character separator, with a live preview line. SetFormat parses a
 * format string into the controls, and Format builds one back from choice(). An alignment click, a
 * separator edit or a Test click redraws the preview from choice() and the two test numbers. Edit
 * loads a format, runs the dialog modally and returns the result_ that Apply or Standard stored
 * before accepting. Widgets hold UTF-8 and records hold Windows-1252, and the codepage helpers
 * convert between them.
 */
#include "editors/message_texts_format_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/display_preview.h"
#include "editors/message_texts_texts.h"
#include "model/codepage.h"

namespace qx::ui {

using namespace msgtext;

namespace {

QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }
// Turns the field's text into the Windows-1252 bytes that format records hold.
std::string ToRecord(const QLineEdit* e) { return Utf8ToCp1252(e->text().toStdString()); }

// Button ids are the item indexes 0 to items-1, so checkedId() and button(id) map directly to
// alignment values and to the indexes into the item text arrays used in Relabel.
QGroupBox* RadioGroup(const char* name, int items, QButtonGroup*& buttons, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < items; ++i) {
        auto* b = new QRadioButton(box);
        buttons->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch();
    return box;
}

QLineEdit* Field(const char* name, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    // The field is sized for maxLength+1 average characters plus a 16-pixel margin; the
    // 5-character test group field gets six average widths plus 16.
    e->setMaximumWidth(e->fontMetrics().averageCharWidth() * (maxLength + 1) + 16);
    return e;
}

}  // namespace

DisplayFormatDialog::DisplayFormatDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm_FmtGrp"));
    setModal(true);
    preview_ = new DisplayPreview(this, 2);
    groupBox_ = RadioGroup("rg_Grp", kGroupAlignCount, groupAlign_, this);
    detectorBox_ = RadioGroup("rg_Melder", kDetectorAlignCount, detectorAlign_, this);
    separator_ = Field("edt_trennzeichen", 1, this);
    // The two test fields are not part of the format; they only supply the sample numbers for the
    // preview.
    testGroup_ = Field("edt_Grp", 5, this);
    testDetector_ = Field("edt_Meld", 3, this);
    separatorLabel_ = new QLabel(this);
    testGroupLabel_ = new QLabel(this);
    testDetectorLabel_ = new QLabel(this);
    test_ = new QPushButton(this);
    test_->setObjectName(QStringLiteral("btn_Test"));
    apply_ = new QPushButton(this);
    apply_->setObjectName(QStringLiteral("btn_Apply"));
    standard_ = new QPushButton(this);
    standard_->setObjectName(QStringLiteral("btn_Standard"));
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("btn_Cancel"));

    auto* fields = new QGridLayout;
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {separatorLabel_, separator_}, {testGroupLabel_, testGroup_}, {testDetectorLabel_, testDetector_}};
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(rows[i].first, i, 0);
        fields->addWidget(rows[i].second, i, 1);
        rows[i].first->setBuddy(rows[i].second);
    }
    // The stretch in row 3 keeps the three label/field rows at the top of the column.
    fields->setRowStretch(3, 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(groupBox_);
    choices->addWidget(detectorBox_);
    choices->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test_);
    buttons->addStretch();
    for (QPushButton* b : {apply_, standard_, cancel_}) buttons->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->addWidget(preview_);
    top->addLayout(choices);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(groupAlign_, &QButtonGroup::idClicked, this, [this] { Test(); });
    connect(detectorAlign_, &QButtonGroup::idClicked, this, [this] { Test(); });
    connect(separator_, &QLineEdit::textChanged, this, [this] { Test(); });
    // Edits to the test number fields are not connected, so new sample numbers reach the preview
    // only through this button or another change.
    connect(test_, &QPushButton::clicked, this, [this] { Test(); });
    connect(apply_, &QPushButton::clicked, this, [this] {
        result_ = Format();
        accept();
    });
    connect(standard_, &QPushButton::clicked, this, [this] {
        // Standard returns the standard format constant as it is, not the current state of the
        // controls.
        result_ = kStandardDisplayFormat;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    apply_->setDefault(true);
    // Loading the standard format here checks a button in each group before Relabel calls Test.
    SetFormat(kStandardDisplayFormat);
    Relabel(Lang::De);
}

std::optional<std::string> DisplayFormatDialog::Edit(const std::string& format) {
    SetFormat(format);
    // result_ is read only after Apply or Standard has set it and accepted.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return result_;
}

void DisplayFormatDialog::SetFormat(const std::string& format) {
    const DisplayFormatChoice c = ReadDisplayFormat(format);
    // The parsed alignment values are used directly as button ids from RadioGroup.
    groupAlign_->button(c.group)->setChecked(true);
    detectorAlign_->button(c.detector)->setChecked(true);
    separator_->setText(QString::fromStdString(Cp1252ToUtf8(c.separator)));
    // Every SetFormat resets the sample to group 7 and detector 2.
    testGroup_->setText(QStringLiteral("7"));
    testDetector_->setText(QStringLiteral("2"));
    Test();
}

DisplayFormatChoice DisplayFormatDialog::choice() const {
    return {groupAlign_->checkedId(), detectorAlign_->checkedId(), ToRecord(separator_)};
}

void DisplayFormatDialog::Test() {
    preview_->SetText(DisplayFormatSample(choice(), ToRecord(testGroup_), ToRecord(testDetector_), lang_));
}

void DisplayFormatDialog::Relabel(Lang lang) {
    lang_ = lang;
    setWindowTitle(Q(kFormatTitle, lang));
    preview_->SetLanguage(lang);
    groupBox_->setTitle(Q(kGroupAlign, lang));
    detectorBox_->setTitle(Q(kDetectorAlign, lang));
    // Item texts are picked by button id, so each text array needs an entry for every button in
    // its group.
    const auto label = [&](QButtonGroup* g, const Text* items) {
        for (QAbstractButton* b : g->buttons()) {
            b->setText(Q(items[g->id(b)], lang));
            b->setAccessibleName(b->text());
        }
    };
    label(groupAlign_, kAlignItems);
    label(detectorAlign_, kDetectorAlignItems);
    groupBox_->setAccessibleName(groupBox_->title());
    detectorBox_->setAccessibleName(detectorBox_->title());
    const std::pair<QLabel*, const Text*> labels[] = {
        {separatorLabel_, &kSeparator}, {testGroupLabel_, &kTestGroup}, {testDetectorLabel_, &kTestDetector}};
    for (const auto& [l, t] : labels) {
        l->setText(Q(*t, lang));
        // Each label got its field as buddy in the constructor, so buddy() is set here.
        l->buddy()->setAccessibleName(l->text());
    }
    const std::pair<QPushButton*, const Text*> buttons[] = {
        {test_, &kBtnTest}, {apply_, &kBtnApply}, {standard_, &kBtnDefault}, {cancel_, &kBtnFormatCancel}};
    for (const auto& [b, t] : buttons) {
        b->setText(Q(*t, lang));
        b->setAccessibleName(b->text());
    }
    // The preview is redrawn because the sample text depends on the language.
    Test();
}

}  // namespace qx::ui
