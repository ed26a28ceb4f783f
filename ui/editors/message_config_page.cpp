/*
 * Edits one device's message and display configuration block. Check boxes are built from the
 * MsgConfigBoxes table, radio groups cover plug-and-play mode, text format and the two buzzer
 * settings, and two buttons open the format and offset dialogs. Load copies the device's block
 * into confMsg_A (as stored), confMsg_B (as last shown) and confMsg_C (the edit). Every widget
 * change runs Refresh, which collects the widgets into confMsg_C and redraws and marks the page
 * when that differs from confMsg_B. Store writes confMsg_C to the document when it differs from
 * confMsg_A.
 */
#include "editors/message_config_page.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "common/value_marking.h"
#include "editors/config_dialog.h"
#include "editors/message_texts_format_dialog.h"
#include "model/message_config_rules.h"

namespace qx::ui {
namespace {

constexpr Text kBuzzerFault{" Summer Störung ", " Buzzer Fault "};
constexpr Text kBuzzerDisable{" Summer Abschaltung", " Buzzer Disablement"};
constexpr Text kBuzzerItems[] = {{"aus", "off"}, {"pulsierend", "pulsing"}, {"ein", "on"}};
constexpr Text kParameter{"Parameter", "Parameters"};
constexpr Text kCaption{" Anzeige Konfiguration ", " Display Configuration "};
// The plug-and-play group has four items, and this fourth one is kept but hidden.
constexpr int kDummyItem = 3;
constexpr int kFieldMax = 40;

// Check boxes by column: message kinds, display rules and processing, LED and buzzer.
constexpr const char* kColumns[][9] = {
    {"cb_View_Al", "cb_View_St", "cb_View_Ab", "cb_View_SysAl", "cb_View_SysSt", "cb_View_SysAb", "cb_View_Strg",
     "cb_View_RevAl", nullptr},
    {"cb_NoAlOnOff", "cb_NoStOnOff", "cb_View_Select", "cb_View_Bereich", "cb_View_SameText1", "cb_View_Tal",
     "cbx_OptMsg_ESPA", "cbx_OptMsg_BtrMunich", "cbx_OptMsg_UE_Munich"},
    {"cbx_OptMsg_NoDetect0", "cbx_Dev_EbeneBlink", "cbx_Dev_EbeneDetekt", "cbx_Summer_2BMZ", "cbx_Summer_Repeat",
     "cbx_Summer_State", nullptr, nullptr, nullptr},
};

}  // namespace

std::optional<std::string> EditDisplayFormat(QWidget* parent, PageContext& ctx, const std::string& format) {
    DisplayFormatDialog dlg(parent);
    dlg.Relabel(ctx.lang());
    const auto f = dlg.Edit(format);
    if (!f) return std::nullopt;
    // Cancelling gives nullopt. An accepted format longer than kFieldMax is cut, e.g. 52
    // characters become the first 40.
    return f->substr(0, std::min<std::size_t>(f->size(), kFieldMax));
}

std::optional<std::string> EditGroupOffset(QWidget* parent, PageContext& ctx, const std::string& offset) {
    ConfigDialog dlg(ctx.dialogs, ctx.lang(), parent);
    dlg.LoadOffset(FromRecord(offset));
    // Only an accepted dialog yields a value. The offset goes from record text into the dialog's
    // form and back.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return ToRecord(dlg.Offset());
}

MessageConfigPage::MessageConfigPage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent) {
    Build();
    // The default editors open the real dialogs; SetEditors can replace them with any functions of
    // the same signature.
    formatEditor_ = [this](const std::string& f) { return EditDisplayFormat(this, this->ctx(), f); };
    offsetEditor_ = [this](const std::string& o) { return EditGroupOffset(this, this->ctx(), o); };
    WatchChanges(this, [this] { Refresh(); });
    connect(rg_PlugPlay, &RadioGroup::chosen, this, [this](int item) {
        this->ctx().posts.PostEvent(WindowEventKind::TextMode, PlugPlayOfItem(item));
    });
    // clicked fires only on user clicks, so ShowBlock's setChecked never posts a display-area
    // event.
    connect(Box("cb_View_Bereich"), &QCheckBox::clicked, this, [this](bool on) {
        this->ctx().posts.PostEvent(WindowEventKind::DisplayAreaSwitch, on ? 1 : 0);
    });
    connect(btn_GrpFormat, &QPushButton::clicked, this, [this] {
        // A cancelled dialog leaves the field as it was, and Refresh still runs to collect the
        // widgets.
        if (const auto f = formatEditor_(confMsg_C.szTxtFormat.str())) confMsg_C.szTxtFormat = *f;
        Refresh();
    });
    connect(btn_Parameter, &QPushButton::clicked, this, [this] {
        if (const auto o = offsetEditor_(confMsg_C.szTxtOffset.str())) confMsg_C.szTxtOffset = *o;
        Refresh();
    });
}

void MessageConfigPage::SetEditors(TextEditor format, TextEditor offset) {
    formatEditor_ = std::move(format);
    offsetEditor_ = std::move(offset);
}

QCheckBox* MessageConfigPage::Box(const char* name) const {
    // at() throws when the name's index falls outside boxes_.
    return boxes_.at(static_cast<std::size_t>(MsgConfigBoxIndex(name)));
}

void MessageConfigPage::Build() {
    for (const MsgConfigBox& b : MsgConfigBoxes()) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(b.name));
        texts_.Add(box, b.caption);
        // boxes_ follows MsgConfigBoxes order. ShowBlock, Collect and Mark rely on this when they
        // pair box i with table entry i.
        boxes_.push_back(box);
    }
    rg_PlugPlay = new RadioGroup(QStringLiteral("rg_PlugPlay"), 4, this);
    texts_.AddGroup(rg_PlugPlay, kMsgConfigPlugPlay, kMsgConfigPlugPlayItems);
    rg_PlugPlay->Item(kDummyItem)->hide();
    rg_MsgFormat = new RadioGroup(QStringLiteral("rg_MsgFormat"), 4, this);
    texts_.AddGroup(rg_MsgFormat, kMsgConfigFormat, kMsgConfigFormatItems);
    rg_Summer_St = new RadioGroup(QStringLiteral("rg_Summer_St"), 3, this, false);
    texts_.AddGroup(rg_Summer_St, kBuzzerFault, {kBuzzerItems[0], kBuzzerItems[1], kBuzzerItems[2]});
    rg_Summer_Ab = new RadioGroup(QStringLiteral("rg_Summer_Ab"), 3, this, false);
    texts_.AddGroup(rg_Summer_Ab, kBuzzerDisable, {kBuzzerItems[0], kBuzzerItems[1], kBuzzerItems[2]});
    btn_GrpFormat = new QPushButton(this);
    btn_GrpFormat->setObjectName(QStringLiteral("btn_GrpFormat"));
    texts_.Add(btn_GrpFormat, kMsgConfigDisplayFormat);
    btn_Parameter = new QPushButton(this);
    btn_Parameter->setObjectName(QStringLiteral("btn_Parameter"));
    texts_.Add(btn_Parameter, kParameter);

    auto* grid = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(rg_PlugPlay);
    left->addWidget(rg_MsgFormat);
    left->addWidget(btn_GrpFormat);
    left->addWidget(btn_Parameter);
    left->addStretch(1);
    grid->addLayout(left, 0, 0);
    for (int col = 0; col < 3; ++col) {
        auto* group = new QGroupBox(this);
        auto* list = new QVBoxLayout(group);
        // Column rows are padded to nine entries with nullptr, and those are skipped.
        for (const char* name : kColumns[col])
            if (name) list->addWidget(Box(name));
        // Only the third column, LED and buzzer, also holds the two buzzer groups.
        if (col == 2) {
            list->addWidget(rg_Summer_St);
            list->addWidget(rg_Summer_Ab);
        }
        list->addStretch(1);
        grid->addWidget(group, 0, col + 1);
    }
    // Stretch in the empty fifth column and the second row keeps the groups packed at the top
    // left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(1, 1);
}

void MessageConfigPage::Load(int deviceIndex) {
    SetDeviceIndex(deviceIndex);
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    confMsg_A = confMsg_B = confMsg_C = ctx().doc.device(deviceIndex).cfg.msgConf;
    confMsg_Default = MsgConfigDefaults();
    ShowBlock(confMsg_C);
    Mark();
}

void MessageConfigPage::ShowBlock(const TMsgConfData& m) {
    // While loading_ is set, the Refresh that each setChecked below triggers returns at once. This
    // keeps a half-shown block from being collected.
    loading_ = true;
    rg_PlugPlay->SetChecked(PlugPlayItem(m.cAppPlugPlay));
    rg_MsgFormat->SetChecked(FormatItem(m.cTxtformat));
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setChecked(MsgConfigBoxes()[i].bit.Get(m));
    rg_Summer_St->SetChecked(BuzzerItem(m.cAppSummer, kBuzzerFaultBit));
    rg_Summer_Ab->SetChecked(BuzzerItem(m.cAppSummer, kBuzzerDisableBit));
    // With the buzzer-off bit set, the repeat and 2BMZ boxes and both buzzer groups are disabled.
    const bool buzzerOff = BitOf(m.cAppSummer, kBuzzerOffBit);
    for (QWidget* w : std::initializer_list<QWidget*>{Box("cbx_Summer_Repeat"), Box("cbx_Summer_2BMZ"), rg_Summer_St,
                                                      rg_Summer_Ab})
        w->setEnabled(!buzzerOff);
    QFont f = btn_Parameter->font();
    // Bold marks an offset other than the record text "0".
    f.setBold(m.szTxtOffset != "0");
    btn_Parameter->setFont(f);
    loading_ = false;
}

void MessageConfigPage::Collect() {
    MsgConfigEntry e;
    e.plugItem = rg_PlugPlay->Checked();
    e.formatItem = rg_MsgFormat->Checked();
    for (auto* b : boxes_) e.boxes.push_back(b->isChecked());
    e.buzzerFault = rg_Summer_St->Checked();
    e.buzzerDisable = rg_Summer_Ab->Checked();
    // CollectMsgConfig turns the widget values into confMsg_C.
    CollectMsgConfig(e, confMsg_C);
}

void MessageConfigPage::Refresh() {
    // Nothing is collected while a block is being shown or before a device is loaded.
    if (loading_ || deviceIndex() < 0) return;
    Collect();
    // The block is redrawn only on a change, since one bit such as buzzer-off enables or disables
    // other widgets.
    if (confMsg_C == confMsg_B) return;
    ShowBlock(confMsg_C);
    Mark();
    // confMsg_B is updated last, after the redraw whose own signals loading_ has muted.
    confMsg_B = confMsg_C;
}

void MessageConfigPage::Mark() {
    // Radio groups are compared with item 0, and each box with the default block's bit.
    MarkChanged(rg_PlugPlay, 0);
    MarkChanged(rg_MsgFormat, 0);
    MarkChanged(rg_Summer_St, 0);
    MarkChanged(rg_Summer_Ab, 0);
    for (std::size_t i = 0; i < boxes_.size(); ++i) MarkChanged(boxes_[i], MsgConfigBoxes()[i].bit.Get(confMsg_Default));
}

bool MessageConfigPage::Store() {
    const int device = deviceIndex();
    if (device < 0 || device >= ctx().doc.deviceCount()) return true;
    // Collect runs first, so a widget state that no Refresh has seen yet is still stored.
    Collect();
    // Returns true in every case; nothing is written when the edit matches what the document
    // holds.
    if (confMsg_C == confMsg_A) return true;
    StoreDeviceEdit(ctx().doc, device, [this](TDeviceData& d) { d.cfg.msgConf = confMsg_C; });
    confMsg_A = confMsg_C;
    ctx().posts.PostLogLine(kDbg0052MsgSaved);
    return true;
}

void MessageConfigPage::Relabel(Lang lang) { texts_.Apply(lang); }

QString MessageConfigPage::Caption(Lang lang) const { return QString::fromUtf8(kCaption.in(lang)); }

}  // namespace qx::ui
