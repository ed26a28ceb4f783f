/*
 * Builds the modal port dialog: six exclusive radio groups and a masked PIN field. LoadEspaData
 * checks, in each group, the button whose id equals the record's enum value, and keeps the record
 * in loaded_. SaveEspaData turns the checked ids back into enum values, and uses the loaded value
 * for any group that has nothing checked. The hardware group is enabled only while COM 0 is
 * checked, and its choice is saved only then.
 */
#include "interfaces/espa_port_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>

#include "interfaces/interface_texts.h"

namespace qx::ui {

namespace {

// Typing limit for a new PIN. LoadEspaData raises it when a longer PIN is already stored.
constexpr int kPinMax = 4;
// Most bytes SaveEspaData keeps of the typed PIN, after it is converted to record bytes.
constexpr int kPinStored = 40;

// Gives button i the text items[i]. Every item therefore needs a button with that id, so each text
// array must be as long as the count passed to AddRadioGroup. The accessible name is trimmed
// because several captions are padded with spaces, such as " BaudRate ".
void LabelGroup(QGroupBox* box, QButtonGroup* group, const Text& title, std::span<const Text> items, Lang l) {
    box->setTitle(Tr(title, l));
    box->setAccessibleName(box->title().trimmed());
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAbstractButton* b = group->button(static_cast<int>(i));
        b->setText(Tr(items[i], l));
        b->setAccessibleName(b->text().trimmed());
    }
}

// An id with no button does nothing. In an exclusive group this leaves the earlier choice checked.
void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

// checkedId() is -1 when no button is checked, so the caller's fallback, the loaded value, is
// kept. Any other id is cast straight to the enum.
template <class E>
E Checked(const QButtonGroup* group, E fallback) {
    const int id = group->checkedId();
    return id < 0 ? fallback : static_cast<E>(id);
}

}  // namespace

// Button ids run from 0 to count-1 and match the enum values that Check and Checked use. Object
// names follow the pattern rg_Port_0 and rg_Port_1.
QGroupBox* EspaPortDialog::AddRadioGroup(const char* name, QButtonGroup*& group, int count) {
    auto* box = new QGroupBox(this);
    box->setObjectName(QString::fromUtf8(name));
    auto* lay = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton(box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(name)).arg(i));
        group->addButton(b, i);
        lay->addWidget(b);
    }
    lay->addStretch();
    return box;
}

EspaPortDialog::EspaPortDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFEspaComCfg"));
    setModal(true);
    rg_Port_ = AddRadioGroup("rg_Port", port_, 2);
    rg_IfParameter_ = AddRadioGroup("rg_IfParameter", hw_, 3);
    rg_BaudRate_ = AddRadioGroup("rg_BaudRate", baud_, 8);
    rg_Databits_ = AddRadioGroup("rg_Databits", data_, 2);
    rg_StopBits_ = AddRadioGroup("rg_StopBits", stop_, 2);
    rg_Parity_ = AddRadioGroup("rg_Parity", parity_, 3);
    lbl_GsmPin_ = new QLabel(this);
    edt_GsmPin_ = new QLineEdit(this);
    edt_GsmPin_->setObjectName(QStringLiteral("edt_GsmPin"));
    edt_GsmPin_->setEchoMode(QLineEdit::Password);
    edt_GsmPin_->setMaxLength(kPinMax);
    lbl_GsmPin_->setBuddy(edt_GsmPin_);
    btn_Save_ = new QPushButton(this);
    btn_Save_->setObjectName(QStringLiteral("btn_Save"));
    btn_Save_->setDefault(true);
    btn_Cancel_ = new QPushButton(this);
    btn_Cancel_->setObjectName(QStringLiteral("btn_Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(rg_Port_, 0, 0);
    grid->addWidget(rg_IfParameter_, 0, 1);
    grid->addWidget(rg_BaudRate_, 1, 0, 3, 1);
    grid->addWidget(rg_Databits_, 1, 1);
    grid->addWidget(rg_StopBits_, 2, 1);
    grid->addWidget(rg_Parity_, 3, 1);
    auto* pin = new QHBoxLayout;
    pin->addWidget(lbl_GsmPin_);
    pin->addWidget(edt_GsmPin_);
    pin->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Save_);
    buttons->addWidget(btn_Cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(pin);
    lay->addLayout(buttons);

    connect(btn_Save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // idToggled fires for the button turned off and for the button turned on. Reacting only to
    // "on" runs FollowPort once per change, after the new id is checked.
    connect(port_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) FollowPort();
    });
    // Until a record is loaded, the values of a fresh dialog.
    LoadEspaData({COM_7, br_1200, pa_Even, db_7, sb_2, p_RS232, {}}, false);
    // Needs every button to exist already, because LabelGroup dereferences each button by id.
    Relabel(Lang::De);
}

// Disabling the hardware group here also makes SaveEspaData keep the loaded hardware interface.
void EspaPortDialog::FollowPort() { rg_IfParameter_->setEnabled(port_->checkedId() == COM_0); }

void EspaPortDialog::LoadEspaData(const TComPort& port, bool espaModule) {
    loaded_ = port;
    isEspaModule_ = espaModule;
    Check(port_, port.EspaPort);
    Check(hw_, port.eHwPort);
    Check(baud_, port.Baudrate);
    Check(data_, port.Databits);
    Check(stop_, port.Stopbits);
    Check(parity_, port.Parity);
    // Keeps the box at least as long as the stored PIN, so a longer PIN is shown whole and not cut
    // to four characters.
    edt_GsmPin_->setMaxLength(std::max<int>(kPinMax, int(port.szGsmPin.size())));
    edt_GsmPin_->setText(ShowBytes(port.szGsmPin.str()));
    // Off a module, COM 0 cannot be clicked, so the hardware group stays disabled unless the
    // loaded record already had COM 0.
    port_->button(COM_0)->setEnabled(espaModule);
    FollowPort();
}

void EspaPortDialog::SaveEspaData(TComPort& port) const {
    port.EspaPort = Checked(port_, loaded_.EspaPort);
    port.eHwPort = rg_IfParameter_->isEnabled() ? Checked(hw_, loaded_.eHwPort) : loaded_.eHwPort;
    port.Baudrate = Checked(baud_, loaded_.Baudrate);
    port.Databits = Checked(data_, loaded_.Databits);
    port.Stopbits = Checked(stop_, loaded_.Stopbits);
    port.Parity = Checked(parity_, loaded_.Parity);
    const std::string pin = TypedBytes(edt_GsmPin_->text());
    // substr copes with shorter input, so a PIN of four bytes or fewer is stored unchanged.
    port.szGsmPin = pin.substr(0, kPinStored);
}

void EspaPortDialog::Relabel(Lang l) {
    using namespace espa_text;
    setWindowTitle(Tr(kPortTitle, l));
    LabelGroup(rg_Port_, port_, kPortGroup, kPorts, l);
    LabelGroup(rg_IfParameter_, hw_, kHwGroup, kHwPorts, l);
    LabelGroup(rg_BaudRate_, baud_, kBaudGroup, kBauds, l);
    LabelGroup(rg_Databits_, data_, kDataGroup, kDatabits, l);
    LabelGroup(rg_StopBits_, stop_, kStopGroup, kStopbits, l);
    LabelGroup(rg_Parity_, parity_, kParityGroup, kParities, l);
    lbl_GsmPin_->setText(Tr(kGsmPin, l));
    edt_GsmPin_->setAccessibleName(lbl_GsmPin_->text().trimmed());
    btn_Save_->setText(Tr(kSave, l));
    btn_Cancel_->setText(Tr(kCancel, l));
    // The captions carry '&' as a mnemonic marker. For example, "&Sichern" becomes "Sichern" as
    // the accessible name.
    btn_Save_->setAccessibleName(btn_Save_->text().remove(QLatin1Char('&')));
    btn_Cancel_->setAccessibleName(btn_Cancel_->text().remove(QLatin1Char('&')));
}

}  // namespace qx::ui
