/*
 * Builds the zelvarQ page: three connection radio buttons, an HTTPS box, a project group, and
 * mobile and LAN groups stacked in one grid cell, which FollowConnection shows or hides as
 * ZelvarqShown decides for the checked connection id. Load copies the device's TCfgZelvarQ into
 * a_, b_ and c_, shows it through ZelvarqFormOf and keeps the form read back as shown_. Store
 * reads the form again, and only when it differs from shown_ and the record ZelvarqFromForm builds
 * from a_ differs from a_ does it write a copy of the device record. The network buttons overlay a
 * catalogue's defaults on the current form.
 */
#include "interfaces/zelvarq_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "interfaces/espa_messages.h"
#include "interfaces/interface_texts.h"
#include "interfaces/interface_widgets.h"
#include "model/message_code.h"

namespace qx::ui {

namespace {

// Each limit is used twice: as the edit's maxLength in the constructor and as ShowForm's limit,
// which ShowInEdit raises for a longer stored text.
constexpr int kProjectMax = 80, kAccountMax = 20, kQpeIdMax = 3, kServerMax = 80, kApnMax = 101, kGsmMax = 40,
              kPinMax = 10, kDnsMax = 20, kIpMax = 20;
// Shown beside lbl_Version_ and left as it is by Relabel; only its accessible name is translated.
constexpr const char* kVersionText = "zelvarQ02";

// Ties an edit to the ZelvarqForm string it shows, through a pointer to member, together with its
// length limit, so that ShowForm writes all edits in one loop.
struct FieldRef {
    QLineEdit* edit;
    std::string ZelvarqForm::*value;
    int limit;
};

QGroupBox* Group(QWidget* parent, const char* name) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(QString::fromUtf8(name));
    return g;
}

}  // namespace

// secret switches the echo to Password; the project password, the mobile password and the PIN use
// it.
QLineEdit* ZelvarqPage::Field(QWidget* parent, const char* name, int limit, bool secret) {
    QLineEdit* e = NamedEdit(parent, name, limit);
    if (secret) e->setEchoMode(QLineEdit::Password);
    return e;
}

ZelvarqPage::ZelvarqPage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent) {
    setObjectName(QStringLiteral("TForm_CfgZelvarQ"));
    lbl_Version_ = new QLabel(this);
    lbl_myVersion_ = new QLabel(QString::fromUtf8(kVersionText), this);
    lbl_myVersion_->setObjectName(QStringLiteral("lbl_myVersion"));

    rg_Connection_ = Group(this, "rg_Connection");
    connection_ = new QButtonGroup(rg_Connection_);
    auto* conLay = new QVBoxLayout(rg_Connection_);
    // The button ids 0 to 2 are the values Form stores as connection and ShowForm matches against
    // f.connection.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(rg_Connection_);
        b->setObjectName(QStringLiteral("rg_Connection_%1").arg(i));
        connection_->addButton(b, i);
        conLay->addWidget(b);
    }
    cbx_https_Protokoll_ = new QCheckBox(this);
    cbx_https_Protokoll_->setObjectName(QStringLiteral("cbx_https_Protokoll"));

    gb_Project_ = Group(this, "gb_Project");
    edt_Project_ = Field(gb_Project_, "edt_Project", kProjectMax);
    edt_PrjUser_ = Field(gb_Project_, "edt_PrjUser", kAccountMax);
    edt_PrjPw_ = Field(gb_Project_, "edt_PrjPw", kAccountMax, true);
    edt_QPEId_ = Field(gb_Project_, "edt_QPEId", kQpeIdMax);
    // Digits only, without the blanks NamedEdit's digitsOnly would allow, and at most kQpeIdMax
    // (3) characters.
    edt_QPEId_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edt_QPEId_));
    edt_Datenserver_ = Field(gb_Project_, "edt_Datenserver", kServerMax);
    auto* prj = new QFormLayout(gb_Project_);
    // label points at the member, so the loop creates each label in place; their texts come later
    // from Relabel.
    for (auto [label, edit] : {std::pair{&lbl_Project_, edt_Project_}, {&lbl_PrjUser_, edt_PrjUser_},
                               {&lbl_PrjPw_, edt_PrjPw_}, {&lbl_QPEId_, edt_QPEId_}, {&lbl_Datenserver_, edt_Datenserver_}}) {
        *label = new QLabel(gb_Project_);
        prj->addRow(*label, edit);
    }

    gb_Mobile_ = Group(this, "gb_Mobile");
    edt_APN_ = Field(gb_Mobile_, "edt_APN", kApnMax);
    edt_User_ = Field(gb_Mobile_, "edt_User", kGsmMax);
    edt_PW_ = Field(gb_Mobile_, "edt_PW", kGsmMax, true);
    edt_GsmPin_ = Field(gb_Mobile_, "edt_GsmPin", kPinMax, true);
    edt_DNS1_ = Field(gb_Mobile_, "edt_DNS1", kDnsMax);
    edt_DNS2_ = Field(gb_Mobile_, "edt_DNS2", kDnsMax);
    auto* mob = new QFormLayout(gb_Mobile_);
    for (auto [label, edit] : {std::pair{&lbl_APN_, edt_APN_}, {&lbl_User_, edt_User_}, {&lbl_PW_, edt_PW_},
                               {&lbl_GsmPin_, edt_GsmPin_}, {&lbl_DNS1_, edt_DNS1_}, {&lbl_DNS2_, edt_DNS2_}}) {
        *label = new QLabel(gb_Mobile_);
        mob->addRow(*label, edit);
    }
    lbl_Networks_ = new QLabel(gb_Mobile_);
    auto* nets = new QHBoxLayout;
    // One button per mobile network, named and captioned by MobileNetworkName; the caption is the
    // same in every language.
    for (int n = 0; n < kMobileNetworkCount; ++n) {
        const auto net = static_cast<MobileNetwork>(n);
        networks_[n] = NamedButton(gb_Mobile_, (std::string("btn_Net") + MobileNetworkName(net)).c_str());
        SetCaption(networks_[n], QString::fromUtf8(MobileNetworkName(net)));
        nets->addWidget(networks_[n]);
        // Reads the whole current form first, so edits in other fields survive the click; without
        // a catalogue the form is shown again unchanged. Load enables a button only when the
        // catalogue has that network.
        connect(networks_[n], &QPushButton::clicked, this, [this, net] {
            ZelvarqForm f = Form();
            if (const auto& cat = this->ctx().catalogue) ApplyNetworkDefaults(f, cat->networks[net]);
            ShowForm(f);
        });
    }
    nets->addStretch();
    mob->addRow(lbl_Networks_, nets);

    gb_Lan_ = Group(this, "gb_Lan");
    edt_IP_DNS1_ = Field(gb_Lan_, "edt_IP_DNS1", kDnsMax);
    edt_IP_DNS2_ = Field(gb_Lan_, "edt_IP_DNS2", kDnsMax);
    rbtn_Ip_Auto_ = new QRadioButton(gb_Lan_);
    rbtn_Ip_Auto_->setObjectName(QStringLiteral("rbtn_Ip_Auto"));
    rbtn_IP_Manu_ = new QRadioButton(gb_Lan_);
    rbtn_IP_Manu_->setObjectName(QStringLiteral("rbtn_IP_Manu"));
    gb_IpAddress_ = Group(gb_Lan_, "gb_IpAddress");
    edt_IP_Adr_ = Field(gb_IpAddress_, "edt_IP_Adr", kIpMax);
    edt_IP_Subnetmask_ = Field(gb_IpAddress_, "edt_IP_Subnetmask", kIpMax);
    edt_IP_Gateway_ = Field(gb_IpAddress_, "edt_IP_Gateway", kIpMax);
    auto* ip = new QFormLayout(gb_IpAddress_);
    for (auto [label, edit] : {std::pair{&lbl_IP_Adr_, edt_IP_Adr_}, {&lbl_IP_Subnetmask_, edt_IP_Subnetmask_},
                               {&lbl_IP_Gateway_, edt_IP_Gateway_}}) {
        *label = new QLabel(gb_IpAddress_);
        ip->addRow(*label, edit);
    }
    auto* lan = new QFormLayout(gb_Lan_);
    lan->addRow(rbtn_Ip_Auto_);
    lan->addRow(rbtn_IP_Manu_);
    lan->addRow(gb_IpAddress_);
    for (auto [label, edit] : {std::pair{&lbl_IP_DNS1_, edt_IP_DNS1_}, {&lbl_IP_DNS2_, edt_IP_DNS2_}}) {
        *label = new QLabel(gb_Lan_);
        lan->addRow(*label, edit);
    }

    auto* version = new QHBoxLayout;
    version->addWidget(lbl_Version_);
    version->addWidget(lbl_myVersion_);
    version->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(version);
    left->addWidget(rg_Connection_);
    left->addWidget(cbx_https_Protokoll_);
    left->addWidget(gb_Project_);
    left->addStretch();
    // The mobile and LAN groups share one place; at most one is shown.
    auto* right = new QGridLayout;
    right->addWidget(gb_Mobile_, 0, 0);
    right->addWidget(gb_Lan_, 0, 0);
    // Row 1 stays empty and takes the spare height, so whichever group is shown sits at the top.
    right->setRowStretch(1, 1);
    auto* lay = new QHBoxLayout(this);
    lay->addLayout(left, 1);
    lay->addLayout(right, 1);

    // idToggled fires for the button that goes off as well as the one that goes on; reacting only
    // to "on" runs FollowConnection once per switch.
    connect(connection_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) FollowConnection();
    });
    connect(rbtn_Ip_Auto_, &QRadioButton::toggled, this, &ZelvarqPage::FollowIpMode);
    // DHCP is the default before any load; setChecked emits toggled, so FollowIpMode already
    // disables the manual address group here.
    rbtn_Ip_Auto_->setChecked(true);
    // Texts come first; no connection button is checked yet, so FollowConnection works with
    // checkedId -1 and shows what ZelvarqShown makes of it.
    Relabel(lang());
    FollowConnection();
}

QString ZelvarqPage::Caption(Lang l) const { return Tr(zelvarq_text::kCaption, l); }

void ZelvarqPage::Relabel(Lang l) {
    using namespace zelvarq_text;
    setWindowTitle(Tr(kTitle, l));
    lbl_Version_->setText(Tr(kVersion, l));
    lbl_myVersion_->setAccessibleName(Tr(kVersion, l));
    rg_Connection_->setTitle(Tr(kConnection, l));
    rg_Connection_->setAccessibleName(Tr(kConnection, l).trimmed());
    // kConnections is indexed by the same ids 0 to 2 given to the buttons.
    for (int i = 0; i < 3; ++i) SetCaption(connection_->button(i), Tr(kConnections[i], l));
    SetCaption(cbx_https_Protokoll_, Tr(kHttps, l));
    gb_Project_->setTitle(Tr(kProjectGroup, l));
    // The same choice of title that FollowConnection makes, so relabelling keeps the title
    // matching the group's visibility.
    gb_Mobile_->setTitle(Tr(ZelvarqShown(connection_->checkedId()).mobile ? kMobileGroupShown : kMobileGroup, l));
    gb_Lan_->setTitle(Tr(kLanGroup, l));
    gb_IpAddress_->setTitle(Tr(kManual, l).trimmed());
    // kUser serves both the project and the mobile user, and kDns1 and kDns2 both the mobile and
    // the LAN name servers.
    const std::pair<std::pair<QLabel*, QLineEdit*>, const Text*> captions[] = {
        {{lbl_Project_, edt_Project_}, &kProject},   {{lbl_PrjUser_, edt_PrjUser_}, &kUser},
        {{lbl_PrjPw_, edt_PrjPw_}, &kPrjPw},         {{lbl_QPEId_, edt_QPEId_}, &kQpeId},
        {{lbl_Datenserver_, edt_Datenserver_}, &kServer}, {{lbl_APN_, edt_APN_}, &kApn},
        {{lbl_User_, edt_User_}, &kUser},            {{lbl_PW_, edt_PW_}, &kGsmPw},
        {{lbl_GsmPin_, edt_GsmPin_}, &kPin},         {{lbl_DNS1_, edt_DNS1_}, &kDns1},
        {{lbl_DNS2_, edt_DNS2_}, &kDns2},            {{lbl_IP_DNS1_, edt_IP_DNS1_}, &kDns1},
        {{lbl_IP_DNS2_, edt_IP_DNS2_}, &kDns2},      {{lbl_IP_Adr_, edt_IP_Adr_}, &kIpAdr},
        {{lbl_IP_Subnetmask_, edt_IP_Subnetmask_}, &kSubnet}, {{lbl_IP_Gateway_, edt_IP_Gateway_}, &kGateway}};
    // The two-argument SetCaption also makes each edit the label's buddy and gives the edit its
    // accessible name.
    for (const auto& [pair, text] : captions) SetCaption(pair.first, pair.second, Tr(*text, l));
    SetCaption(rbtn_Ip_Auto_, Tr(kDhcp, l));
    SetCaption(rbtn_IP_Manu_, Tr(kManual, l));
    lbl_Networks_->setText(Tr(kNetworkDefaults, l));
}

void ZelvarqPage::FollowConnection() {
    const ZelvarqGroupsShown s = ZelvarqShown(connection_->checkedId());
    cbx_https_Protokoll_->setVisible(s.https);
    gb_Mobile_->setVisible(s.mobile);
    gb_Lan_->setVisible(s.lan);
    // The mobile DNS rows follow their own flag, so they can be hidden while the rest of the
    // mobile group shows.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_DNS1_, edt_DNS1_, lbl_DNS2_, edt_DNS2_}) w->setVisible(s.mobileDns);
    gb_Mobile_->setEnabled(true);
    gb_Mobile_->setTitle(Tr(s.mobile ? zelvarq_text::kMobileGroupShown : zelvarq_text::kMobileGroup, lang()));
}

void ZelvarqPage::FollowIpMode() { gb_IpAddress_->setEnabled(!rbtn_Ip_Auto_->isChecked()); }

void ZelvarqPage::ShowForm(const ZelvarqForm& f) {
    const FieldRef fields[] = {
        {edt_Project_, &ZelvarqForm::project, kProjectMax}, {edt_PrjUser_, &ZelvarqForm::prjUser, kAccountMax},
        {edt_PrjPw_, &ZelvarqForm::prjPw, kAccountMax},     {edt_QPEId_, &ZelvarqForm::qpeId, kQpeIdMax},
        {edt_Datenserver_, &ZelvarqForm::server, kServerMax}, {edt_APN_, &ZelvarqForm::apn, kApnMax},
        {edt_User_, &ZelvarqForm::user, kGsmMax},           {edt_PW_, &ZelvarqForm::pw, kGsmMax},
        {edt_GsmPin_, &ZelvarqForm::pin, kPinMax},          {edt_DNS1_, &ZelvarqForm::dns1, kDnsMax},
        {edt_DNS2_, &ZelvarqForm::dns2, kDnsMax},           {edt_IP_DNS1_, &ZelvarqForm::lanDns1, kDnsMax},
        {edt_IP_DNS2_, &ZelvarqForm::lanDns2, kDnsMax},     {edt_IP_Adr_, &ZelvarqForm::ipAdr, kIpMax},
        {edt_IP_Subnetmask_, &ZelvarqForm::subnetMask, kIpMax}, {edt_IP_Gateway_, &ZelvarqForm::gateway, kIpMax}};
    // A stored text longer than its limit widens the edit, so loading never cuts a value.
    for (const auto& fr : fields) ShowInEdit(fr.edit, f.*fr.value, fr.limit);
    // With exclusivity on, a checked button cannot be unchecked; turning it off lets every button
    // end unchecked when f.connection matches no id, such as -1.
    connection_->setExclusive(false);
    for (QAbstractButton* b : connection_->buttons()) b->setChecked(connection_->id(b) == f.connection);
    connection_->setExclusive(true);
    (f.dhcp ? rbtn_Ip_Auto_ : rbtn_IP_Manu_)->setChecked(true);
    cbx_https_Protokoll_->setChecked(f.https);
    // Called directly because no signal fires when the checked buttons did not change.
    FollowConnection();
    FollowIpMode();
}

ZelvarqForm ZelvarqPage::Form() const {
    ZelvarqForm f;
    // -1 when no connection button is checked.
    f.connection = connection_->checkedId();
    const std::pair<QLineEdit*, std::string ZelvarqForm::*> fields[] = {
        {edt_Project_, &ZelvarqForm::project}, {edt_PrjUser_, &ZelvarqForm::prjUser}, {edt_PrjPw_, &ZelvarqForm::prjPw},
        {edt_QPEId_, &ZelvarqForm::qpeId},     {edt_Datenserver_, &ZelvarqForm::server}, {edt_APN_, &ZelvarqForm::apn},
        {edt_User_, &ZelvarqForm::user},       {edt_PW_, &ZelvarqForm::pw},            {edt_GsmPin_, &ZelvarqForm::pin},
        {edt_DNS1_, &ZelvarqForm::dns1},       {edt_DNS2_, &ZelvarqForm::dns2},        {edt_IP_DNS1_, &ZelvarqForm::lanDns1},
        {edt_IP_DNS2_, &ZelvarqForm::lanDns2}, {edt_IP_Adr_, &ZelvarqForm::ipAdr},     {edt_IP_Subnetmask_, &ZelvarqForm::subnetMask},
        {edt_IP_Gateway_, &ZelvarqForm::gateway}};
    // TypedBytes turns each edit's text back into the record's byte string.
    for (const auto& [edit, value] : fields) f.*value = TypedBytes(edit->text());
    f.dhcp = rbtn_Ip_Auto_->isChecked();
    f.https = cbx_https_Protokoll_->isChecked();
    return f;
}

void ZelvarqPage::Load(int deviceIndex) {
    SetDeviceIndex(deviceIndex);
    // The index is recorded even when out of range, so a later Store returns true without writing.
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    // a_ is the record as stored, c_ the last one built from the form; b_ is only set here.
    a_ = b_ = c_ = ctx().doc.device(deviceIndex).cfgZelvarQ;
    // A network button works only when a catalogue exists and lists that network as present.
    for (int n = 0; n < kMobileNetworkCount; ++n)
        networks_[n]->setEnabled(ctx().catalogue && ctx().catalogue->networks[n].present);
    // Relabel runs before ShowForm, so captions follow a language changed since the last load.
    Relabel(lang());
    ShowForm(ZelvarqFormOf(a_));
    // shown_ is read back from the edits rather than taken from ZelvarqFormOf, so Store compares
    // two forms read the same way and an untouched page never counts as changed.
    shown_ = Form();
}

bool ZelvarqPage::Store() {
    const int index = deviceIndex();
    if (index < 0 || index >= ctx().doc.deviceCount()) return true;
    const ZelvarqForm form = Form();
    // An unedited page writes nothing, even when ZelvarqFromForm would rebuild the record
    // differently.
    if (form == shown_) return true;
    c_ = ZelvarqFromForm(a_, form);
    if (c_ == a_) return true;
    // OR-ing bit 0 into both sides leaves it out of the comparison: 0x04 and 0x05 both become 0x05
    // and log nothing, while 0x05 and 0x01 differ and log both values.
    if ((c_.IpOptionA | 1) != (a_.IpOptionA | 1))  // bits beside HTTPS were dropped
        ctx().posts.PostLogLine(LogLine(kInf9502ZelvarqOptions, lang(), int(a_.IpOptionA), int(c_.IpOptionA)));
    // Copies the whole device record and replaces only cfgZelvarQ, so the other settings go
    // through StoreIfChanged unchanged.
    auto rec = std::make_unique<TDeviceData>(ctx().doc.device(index));
    rec->cfgZelvarQ = c_;
    ctx().doc.StoreIfChanged(index, *rec);
    // Moving a_ and shown_ forward makes the next Store compare against what was just stored.
    a_ = c_;
    shown_ = form;
    ctx().posts.PostLogLine(kDbg0059ZelvarqSaved);
    return true;
}

}  // namespace qx::ui
