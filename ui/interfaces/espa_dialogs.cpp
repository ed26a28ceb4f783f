/*
 * Builds the four modal editors of the ESPA page (rule, header, pager and group), each laying out
 * labels, line edits and buttons, captioning them per language and moving texts in and out as
 * record bytes through ShowInEdit and TypedBytes. A caller fills a dialog (Reset or SetRule,
 * SetHeaders, Set), runs it, then reads the values back (Name, Rec, Headers, Keyword, Number). The
 * rule and group dialogs override accept to check the input and stay open on a problem. The header
 * dialog keeps one example line in step with the header edit that has focus, was typed into or is
 * picked in its spin box. Relabel in the rule, header and group dialogs also stores the language
 * that later error messages and example labels use.
 */
#include "interfaces/espa_dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdlib>

#include "common/qt_seams.h"
#include "interfaces/espa_dialog_rules.h"
#include "model/message_text_rules.h"
#include "interfaces/espa_messages.h"
#include "interfaces/interface_texts.h"
#include "interfaces/interface_widgets.h"

namespace qx::ui {

namespace {

// Each limit is passed both to NamedEdit and to ShowInEdit for the same field, so the text a
// record fills in and the text a user can type are held to the same length.
constexpr int kRuleNameMax = 14, kGroupRangeMax = 11, kNewTextMax = 50, kHeaderMax = 20, kNameMax = 14;

// The leading stretch pushes the buttons to the right edge; they appear in the order given.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (auto* b : buttons) row->addWidget(b);
    return row;
}

QLabel* NewLabel(QWidget* parent) { return new QLabel(parent); }

}  // namespace

// ---- rule editor ----

EspaRuleDialog::EspaRuleDialog(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TFEditRegel"));
    setModal(true);
    gb_Rule_ = new QGroupBox(this);
    gb_Options_ = new QGroupBox(this);
    // The group range edits pass an extra true flag to NamedEdit that the name and text edits do
    // not.
    edt_Regel_ = NamedEdit(gb_Rule_, "edt_Regel", kRuleNameMax);
    edt_GrpStart_ = NamedEdit(gb_Rule_, "edt_GrpStart", kGroupRangeMax, true);
    edt_GrpEnde_ = NamedEdit(gb_Rule_, "edt_GrpEnde", kGroupRangeMax, true);
    // One character is enough because SetRule shows the stored code modulo 10; a stored 13, for
    // example, appears as 3.
    edt_BeepCode_ = NamedEdit(gb_Options_, "edt_BeepCode", 1, true);
    edt_NewText_ = NamedEdit(gb_Options_, "edt_NewText", kNewTextMax);
    // Read-only: the text here comes only from ShowPreview, never from typing.
    edt_Anzeige_ = NamedEdit(gb_Options_, "edt_Anzeige", 255);
    edt_Anzeige_->setReadOnly(true);
    edt_Anzeige_->setMinimumWidth(320);
    // The eight labels are created here without text; Relabel gives them their captions.
    for (QLabel** l : {&lbl_Regel_, &lbl_GrpStart_, &lbl_GrpEnde_, &lbl_BeepCode_, &lbl_NewText_, &lbl_Anzeige_,
                       &lbl_Raised_, &lbl_Idle_})
        *l = NewLabel(this);

    auto* rule = new QGridLayout(gb_Rule_);
    rule->addWidget(lbl_Regel_, 0, 0);
    rule->addWidget(edt_Regel_, 0, 1, 1, 3);
    rule->addWidget(lbl_GrpStart_, 1, 0);
    rule->addWidget(edt_GrpStart_, 1, 1);
    rule->addWidget(lbl_GrpEnde_, 1, 2);
    rule->addWidget(edt_GrpEnde_, 1, 3);

    // Six rows of two columns, raised and idle, giving each event checkbox a fixed object name;
    // the shape matches events_.
    static const char* const kBoxNames[6][2] = {{"cbx_Al_A", "cbx_Al_R"},       {"cbx_St_A", "cbx_St_R"},
                                                {"cbx_Ab_A", "cbx_Ab_R"},       {"cbx_SysSt_A", "cbx_SysSt_R"},
                                                {"cbx_SysAb_A", "cbx_SysAb_R"}, {"cbx_TechAl_A", "cbx_TechAl_R"}};
    auto* events = new QGridLayout;
    events->addWidget(lbl_Raised_, 0, 0);
    events->addWidget(lbl_Idle_, 0, 1);
    // Row 0 of the grid holds the column headings, so each checkbox sits one row lower. The same
    // [row][col] indices are used with RuleEventBoxOf in SetRule, Rec and Relabel, which keeps
    // box, bit and caption together.
    for (int row = 0; row < kRuleEventRows; ++row)
        for (int col = 0; col < 2; ++col) {
            auto* box = new QCheckBox(this);
            box->setObjectName(QString::fromUtf8(kBoxNames[row][col]));
            events_[row][col] = box;
            events->addWidget(box, row + 1, col);
        }

    auto* options = new QGridLayout(gb_Options_);
    options->addWidget(lbl_BeepCode_, 0, 0);
    options->addWidget(edt_BeepCode_, 0, 1);
    options->addWidget(lbl_NewText_, 1, 0);
    options->addWidget(edt_NewText_, 1, 1);
    options->addWidget(lbl_Anzeige_, 2, 0);
    options->addWidget(edt_Anzeige_, 2, 1);

    btn_Save_ = NamedButton(this, "btn_Save");
    btn_Save_->setDefault(true);
    btn_Cancel_ = NamedButton(this, "btn_Cancel");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gb_Rule_);
    lay->addLayout(events);
    lay->addWidget(gb_Options_);
    lay->addLayout(ButtonRow({btn_Save_, btn_Cancel_}));

    // Save goes to the overridden accept so the checks run; Cancel rejects without any check.
    connect(btn_Save_, &QPushButton::clicked, this, &EspaRuleDialog::accept);
    connect(btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The pager preview follows every change to the replacement text, whether typed or set.
    connect(edt_NewText_, &QLineEdit::textChanged, this, &EspaRuleDialog::ShowPreview);
    // The dialog starts captioned in German and holding a new unnamed rule, so it is usable before
    // the page calls Relabel or SetRule.
    Relabel(Lang::De);
    Reset("");
}

void EspaRuleDialog::Reset(const std::string& name) {
    // A range that passes the check: the rule can be saved as it opens, and the user narrows it.
    TRegelRec rec;
    // Only the bit of box (0,0) is set, in AlTyp; every other field keeps the TRegelRec default.
    rec.AlTyp = RuleEventBoxOf(0, 0).bit;
    rec.GrpStart = "1";
    rec.GrpEnde = "1";
    SetRule(name, rec);
}

void EspaRuleDialog::SetRule(const std::string& name, const TRegelRec& rec) {
    ShowInEdit(edt_Regel_, name, kRuleNameMax);
    ShowInEdit(edt_GrpStart_, rec.GrpStart, kGroupRangeMax);
    ShowInEdit(edt_GrpEnde_, rec.GrpEnde, kGroupRangeMax);
    ShowInEdit(edt_NewText_, rec.NewText, kNewTextMax);
    // Keeps the shown code to one digit so it fits the one-character edit.
    edt_BeepCode_->setText(QString::number(rec.BeepCode % 10));
    for (int row = 0; row < kRuleEventRows; ++row)
        for (int col = 0; col < 2; ++col) {
            const RuleEventBox& b = RuleEventBoxOf(row, col);
            // Each box reads the system or the normal event mask, as its RuleEventBox says, and is
            // ticked when its bit is set. Rec does the reverse, so a record passes through the
            // dialog unchanged in these bits.
            events_[row][col]->setChecked(((b.system ? rec.AlSysTyp : rec.AlTyp) & b.bit) != 0);
        }
    // setText signals textChanged only when the text changes; on the first Reset the replacement
    // edit is already empty, so without this call the preview would stay blank.
    ShowPreview();
    edt_Regel_->setFocus();
}

std::string EspaRuleDialog::Name() const { return TypedBytes(edt_Regel_->text()); }

TRegelRec EspaRuleDialog::Rec() const {
    TRegelRec rec;
    // Starts from a default TRegelRec and ORs in the bit of each ticked box, so unticked boxes
    // leave their bits at zero.
    for (int row = 0; row < kRuleEventRows; ++row)
        for (int col = 0; col < 2; ++col) {
            const RuleEventBox& b = RuleEventBoxOf(row, col);
            if (events_[row][col]->isChecked()) (b.system ? rec.AlSysTyp : rec.AlTyp) |= b.bit;
        }
    rec.GrpStart = TypedBytes(edt_GrpStart_->text());
    rec.GrpEnde = TypedBytes(edt_GrpEnde_->text());
    rec.NewText = TypedBytes(edt_NewText_->text());
    // atoi yields 0 for empty or non-numeric text, so an empty beep field gives code 0.
    rec.BeepCode = static_cast<std::uint8_t>(std::atoi(edt_BeepCode_->text().toStdString().c_str()));
    return rec;
}

// The group fields are written back from in right after the check, whether or not it finds a
// problem, so any change CheckRuleInput makes to them shows in the edits. The beep code is written
// back only when the input passes.
void EspaRuleDialog::accept() {
    RuleInput in{Name(), TypedBytes(edt_GrpStart_->text()), TypedBytes(edt_GrpEnde_->text()),
                 edt_BeepCode_->text().toStdString()};
    const RuleInputProblem p = CheckRuleInput(in);
    edt_GrpStart_->setText(ShowBytes(in.grpStart));
    edt_GrpEnde_->setText(ShowBytes(in.grpEnde));
    if (p.message) {
        ShowCaptioned(dialogs_, DialogKind::Error, kInputErrorCaption, p.message->in(lang_), lang_);
        // The focus goes to the start or end field when one of those is named, and to the rule
        // name for any other field.
        QLineEdit* field = p.field == RuleField::GrpStart ? edt_GrpStart_
                           : p.field == RuleField::GrpEnde ? edt_GrpEnde_
                                                           : edt_Regel_;
        field->setFocus();
        // Returning without QDialog::accept keeps the dialog open, and exec does not return.
        return;
    }
    edt_BeepCode_->setText(QString::fromStdString(in.beepCode));
    QDialog::accept();
}

void EspaRuleDialog::ShowPreview() {
    const QString text = edt_NewText_->text();
    // With no replacement text the display shows a fixed sample instead of an empty line.
    edt_Anzeige_->setText(text.isEmpty() ? QString::fromUtf8(kEspaPreviewSample) : text);
}

void EspaRuleDialog::Relabel(Lang l) {
    using namespace espa_text;
    // Stored so that accept shows its error message in the current language.
    lang_ = l;
    setWindowTitle(Tr(kRuleTitle, l));
    gb_Rule_->setTitle(Tr(kRule, l));
    gb_Options_->setTitle(Tr(kOptions, l));
    SetCaption(lbl_Regel_, edt_Regel_, Tr(kRuleName, l));
    SetCaption(lbl_GrpStart_, edt_GrpStart_, Tr(kGroupStart, l));
    SetCaption(lbl_GrpEnde_, edt_GrpEnde_, Tr(kGroupEnd, l));
    SetCaption(lbl_BeepCode_, edt_BeepCode_, Tr(kBeepCode, l));
    SetCaption(lbl_NewText_, edt_NewText_, Tr(kManualText, l));
    SetCaption(lbl_Anzeige_, edt_Anzeige_, Tr(kPagerDisplay, l));
    lbl_Raised_->setText(Tr(kRaised, l));
    lbl_Idle_->setText(Tr(kIdle, l));
    for (int row = 0; row < kRuleEventRows; ++row)
        for (int col = 0; col < 2; ++col) {
            SetCaption(events_[row][col], Tr(kEventRows[row], l));
            // Both checkboxes of a row share the row caption, so the accessible name adds the
            // column heading to tell them apart.
            events_[row][col]->setAccessibleName(Tr(kEventRows[row], l) + QStringLiteral(" ") +
                                                 Tr(col == 0 ? kRaised : kIdle, l));
        }
    SetCaption(btn_Save_, Tr(kSave, l));
    SetCaption(btn_Cancel_, Tr(kCancel, l));
}

// ---- header editor ----

EspaHeaderDialog::EspaHeaderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFHeader"));
    setModal(true);
    // Index = row + 4 * column: indices 0 to 3 are the edits in the first column, 4 to 7 the idle
    // ("Ruhe") edits in the second.
    static const char* const kEditNames[kEspaHeaderCount] = {"edt_AL",      "edt_ST",      "edt_AB",      "edt_TAL",
                                                             "edt_AL_Ruhe", "edt_ST_Ruhe", "edt_AB_Ruhe", "edt_TAL_Ruhe"};
    auto* grid = new QGridLayout;
    lbl_Raised_ = NewLabel(this);
    lbl_Idle_ = NewLabel(this);
    // Only the idle heading is placed, above the second column of edits.
    grid->addWidget(lbl_Idle_, 0, 2);
    for (int row = 0; row < 4; ++row) {
        rowLabels_[row] = NewLabel(this);
        grid->addWidget(rowLabels_[row], row + 1, 0);
        for (int col = 0; col < 2; ++col) {
            // For example, row 2, column 1 gives index 6, the edit named "edt_AB_Ruhe".
            const int index = row + 4 * col;
            edits_[index] = NamedEdit(this, kEditNames[index], kHeaderMax);
            // Focus changes on each header edit reach eventFilter, which makes that edit the
            // example.
            edits_[index]->installEventFilter(this);
            grid->addWidget(edits_[index], row + 1, col + 1);
            // textEdited fires only on user typing, not on setText, so filling the edits from a
            // record does not move the example.
            connect(edits_[index], &QLineEdit::textEdited, this, [this, index] { ShowExample(index); });
        }
    }
    cbx_KeyWord_ = new QCheckBox(this);
    cbx_KeyWord_->setObjectName(QStringLiteral("cbx_KeyWord"));
    lbl_Bsp_ = NewLabel(this);
    edt_Bsp_ = NamedEdit(this, "edt_Bsp", 255);
    edt_Bsp_->setReadOnly(true);
    edt_Bsp_->setMinimumWidth(360);
    ud_Bsp_ = new QSpinBox(this);
    ud_Bsp_->setObjectName(QStringLiteral("ud_Bsp"));
    // The spin range equals the edit indices, so a position can index edits_ directly in
    // ShowExample.
    ud_Bsp_->setRange(0, kEspaHeaderCount - 1);
    auto* example = new QHBoxLayout;
    example->addWidget(lbl_Bsp_);
    example->addWidget(edt_Bsp_, 1);
    example->addWidget(ud_Bsp_);
    btn_Save_ = NamedButton(this, "btn_Save");
    btn_Save_->setDefault(true);
    btn_Cancel_ = NamedButton(this, "btn_Cancel");
    btn_Default_ = NamedButton(this, "btn_Default");
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(cbx_KeyWord_);
    lay->addLayout(example);
    lay->addLayout(ButtonRow({btn_Default_, btn_Save_, btn_Cancel_}));

    connect(btn_Save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // ShowInEdit sets text without a textEdited signal, so the example is redrawn explicitly for
    // the position already shown.
    connect(btn_Default_, &QPushButton::clicked, this, [this] {
        const auto d = EspaHeaderDefaults();
        for (int i = 0; i < kEspaHeaderCount; ++i) ShowInEdit(edits_[i], d[i], kHeaderMax);
        ShowExample(ud_Bsp_->value());
    });
    connect(ud_Bsp_, &QSpinBox::valueChanged, this, &EspaHeaderDialog::ShowExample);
    // The keyword flag changes the example, so toggling it redraws the current position.
    connect(cbx_KeyWord_, &QCheckBox::toggled, this, [this] { ShowExample(ud_Bsp_->value()); });
    Relabel(Lang::De);
}

bool EspaHeaderDialog::eventFilter(QObject* watched, QEvent* event) {
    // Gaining or losing focus both show that edit's example; the event is still passed on, not
    // consumed.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        for (int i = 0; i < kEspaHeaderCount; ++i)
            if (watched == edits_[i]) ShowExample(i);
    return QDialog::eventFilter(watched, event);
}

void EspaHeaderDialog::SetHeaders(const std::array<std::string, kEspaHeaderCount>& headers, bool keyword) {
    for (int i = 0; i < kEspaHeaderCount; ++i) ShowInEdit(edits_[i], headers[i], kHeaderMax);
    cbx_KeyWord_->setChecked(keyword);
    // After loading, the example shows position 0 whatever was shown before.
    ShowExample(0);
}

std::array<std::string, kEspaHeaderCount> EspaHeaderDialog::Headers() const {
    std::array<std::string, kEspaHeaderCount> h{};
    for (int i = 0; i < kEspaHeaderCount; ++i) h[i] = TypedBytes(edits_[i]->text());
    return h;
}

bool EspaHeaderDialog::Keyword() const { return cbx_KeyWord_->isChecked(); }

int EspaHeaderDialog::ExamplePosition() const { return ud_Bsp_->value(); }

void EspaHeaderDialog::ShowExample(int position) {
    // The nested call finds the spin box already at the position and does the full redraw, so the
    // recursion ends after one level; the outer call then redraws the same example again.
    if (ud_Bsp_->value() != position) ud_Bsp_->setValue(position);  // comes back here through valueChanged
    lbl_Bsp_->setText(Tr(EspaHeaderExampleLabel(position), lang_));
    edt_Bsp_->setAccessibleName(lbl_Bsp_->text());
    // The spin range keeps the position between 0 and kEspaHeaderCount - 1, a valid index into
    // edits_.
    const std::string text = TypedBytes(edits_[static_cast<std::size_t>(position)]->text());
    // The example is built from the position, the keyword flag and the bytes typed in that header
    // edit.
    edt_Bsp_->setText(ShowBytes(EspaHeaderExample(position, cbx_KeyWord_->isChecked(), text)));
}

void EspaHeaderDialog::Relabel(Lang l) {
    using namespace espa_text;
    lang_ = l;
    setWindowTitle(Tr(kHeaderTitle, l));
    lbl_Idle_->setText(Tr(kHeaderIdle, l));
    for (int row = 0; row < 4; ++row) {
        rowLabels_[row]->setText(Tr(kHeaderRows[row], l));
        edits_[row]->setAccessibleName(Tr(kHeaderRows[row], l));
        // The idle edits are named by the idle heading, trimmed, followed by the row caption, so
        // each of the eight edits has a distinct accessible name.
        edits_[row + 4]->setAccessibleName(Tr(kHeaderIdle, l).trimmed() + QStringLiteral(" ") + Tr(kHeaderRows[row], l));
    }
    SetCaption(cbx_KeyWord_, Tr(kKeyword, l));
    ud_Bsp_->setAccessibleName(Tr(EspaHeaderExampleLabel(0), l));
    SetCaption(btn_Save_, Tr(kSave, l));
    SetCaption(btn_Cancel_, Tr(kCancel, l));
    SetCaption(btn_Default_, Tr(kDefault, l));
    // Redraws the example so its label also appears in the new language.
    ShowExample(ud_Bsp_->value());
}

// ---- pager editor ----

EspaPagerDialog::EspaPagerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFEditPager"));
    setModal(true);
    lbl_pgName_ = NewLabel(this);
    lbl_pgNr_ = NewLabel(this);
    edt_pgName_ = NamedEdit(this, "edt_pgName", kNameMax);
    // The number edit takes the same extra true flag as the rule's group range edits.
    edt_pgNr_ = NamedEdit(this, "edt_pgNr", kNameMax, true);
    btn_Save_ = NamedButton(this, "btn_Save");
    btn_Save_->setDefault(true);
    btn_Cancel_ = NamedButton(this, "btn_Cancel");
    auto* grid = new QGridLayout;
    grid->addWidget(lbl_pgName_, 0, 0);
    grid->addWidget(edt_pgName_, 0, 1);
    grid->addWidget(lbl_pgNr_, 1, 0);
    grid->addWidget(edt_pgNr_, 1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(ButtonRow({btn_Save_, btn_Cancel_}));
    connect(btn_Save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);
    Relabel(Lang::De);
}

// Both fields are filled before the focus goes to the name; an empty name and number start a new
// pager.
void EspaPagerDialog::Set(const std::string& name, const std::string& number) {
    ShowInEdit(edt_pgName_, name, kNameMax);
    ShowInEdit(edt_pgNr_, number, kNameMax);
    edt_pgName_->setFocus();
}

std::string EspaPagerDialog::Name() const { return TypedBytes(edt_pgName_->text()); }
std::string EspaPagerDialog::Number() const { return TypedBytes(edt_pgNr_->text()); }

void EspaPagerDialog::Relabel(Lang l) {
    using namespace espa_text;
    // No language is stored here: the pager dialog shows no messages of its own.
    setWindowTitle(Tr(kPagerTitle, l));
    SetCaption(lbl_pgName_, edt_pgName_, Tr(kPagerName, l));
    SetCaption(lbl_pgNr_, edt_pgNr_, Tr(kPagerNumber, l));
    SetCaption(btn_Save_, Tr(kStore, l));
    SetCaption(btn_Cancel_, Tr(kCancel, l));
}

// ---- group editor ----

EspaGroupDialog::EspaGroupDialog(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TFGrpEdit"));
    setModal(true);
    lbl_Grp_ = NewLabel(this);
    edt_Grp_ = NamedEdit(this, "edt_Grp", kNameMax);
    btn_Save_ = NamedButton(this, "btn_Save");
    btn_Save_->setDefault(true);
    btn_Cancel_ = NamedButton(this, "btn_Cancel");
    auto* row = new QHBoxLayout;
    row->addWidget(lbl_Grp_);
    row->addWidget(edt_Grp_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(ButtonRow({btn_Save_, btn_Cancel_}));
    connect(btn_Save_, &QPushButton::clicked, this, &EspaGroupDialog::accept);
    connect(btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);
    Relabel(Lang::De);
}

void EspaGroupDialog::Set(const std::string& name) {
    ShowInEdit(edt_Grp_, name, kNameMax);
    edt_Grp_->setFocus();
}

std::string EspaGroupDialog::Name() const { return TypedBytes(edt_Grp_->text()); }

// Tests the edit's text directly; only a completely empty name is refused, so a name of blanks
// passes.
void EspaGroupDialog::accept() {
    if (edt_Grp_->text().isEmpty()) {
        // The message uses the language stored by Relabel, and the focus returns to the name
        // field.
        ShowCaptioned(dialogs_, DialogKind::Error, kProblemCaption, kEspaGroupNameEmpty.in(lang_), lang_);
        edt_Grp_->setFocus();
        return;
    }
    QDialog::accept();
}

void EspaGroupDialog::Relabel(Lang l) {
    using namespace espa_text;
    lang_ = l;
    setWindowTitle(Tr(kGroupTitle, l));
    SetCaption(lbl_Grp_, edt_Grp_, Tr(kGroup, l));
    SetCaption(btn_Save_, Tr(kGroupStore, l));
    SetCaption(btn_Cancel_, Tr(kGroupCancel, l));
}

}  // namespace qx::ui
