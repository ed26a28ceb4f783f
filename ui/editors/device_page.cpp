/*
 * Edits a device's identity: the device type, manufacturer and panel chosen from the catalogue,
 * read-only id, firmware and build fields, the display language, special option bits and the
 * Bluetooth option. It also shows a QR code built from the shown identity. Two sets of copies are
 * kept, DeviceData_A/B/C for the identity record and confData_A/B/C for the configuration block; A
 * is what was stored, B the last processed state and C the current edit. User choices in the three
 * combo boxes go through ChoiceChanged, which rewrites DeviceData_C and rebuilds the QR code.
 * Option changes go through Refresh. Store writes each part only when it differs from A or when
 * the load demanded a save.
 */
#include "editors/device_page.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "common/value_marking.h"
#include "editors/bluetooth_users_dialog.h"
#include "model/catalogue_lookup.h"
#include "model/device_editor_rules.h"
#include "model/device_types.h"
#include "model/editor_bits.h"

namespace qx::ui {
namespace {

constexpr Text kCaption{" Gerät ", " Device "};
constexpr Text kDevice{"Geräte Typ", "Device type"};
constexpr Text kDeviceId{"Geräte ID", "Device ID"};
constexpr Text kManufacturer{"Hersteller", "Manufacturer"};
constexpr Text kPanel{"Zentrale", "Panel"};
constexpr Text kFirmware{"Firmware", "Firmware"};
constexpr Text kBuild{"Build", "Build"};
constexpr Text kLanguage{"Sprache", "Language"};
constexpr Text kSpecialOption{" Sonderoptionen ", " Special Options "};
constexpr Text kAcoustic{"  Akustik stumm ", "  Mute acoustic "};
constexpr Text kAcousticHint{"Akustik stumm = Taste \"Summer ab\" > 5sec", "Akustik stumm = Taste \"Summer ab\" > 5sec"};
constexpr Text kPanelReset{"  BMZ rückstellen", "  Reset control panel"};
constexpr Text kPanelResetHint{"BMZ rückstellen = Tasten \"Hoch\" und \"Runter\" gleichzeitig >5sec",
                               "BMZ rückstellen = Tasten \"Hoch\" und \"Runter\" gleichzeitig >5sec"};
constexpr Text kBluetooth{" Bluetooth Optionen ", " Bluetooth Options "};
constexpr Text kBluetoothOn{" Bluetooth  Aktivieren", " Enable Bluetooth"};
constexpr Text kConfigure{"Konfigurieren", "Configure"};
constexpr Text kHint{" Hinweis ", " Note "};
constexpr Text kNoBluetooth{"Firmware Version unterstützt kein Bluetooth ", "Firmware version does not support Bluetooth"};
constexpr Text kQrCode{" QR Code ", " QR Code "};
constexpr Text kClipboard{"Kopieren in die Zwischenablage", "Copy to clipboard"};
constexpr Text kSave{"Speichern", "Save"};
constexpr int kPreviewSide = 200;
constexpr int kTypeLines = 13;

// Draws the symbol black on white over the whole area.
class QrPreview : public QWidget {
public:
    // Holds a reference to the page's FQRCode, so a matrix rebuilt by BuildQrCode appears on the
    // next repaint without being passed in again.
    explicit QrPreview(const QrMatrix& m, QWidget* parent) : QWidget(parent), m_(m) {
        setObjectName(QStringLiteral("pb_Preview"));
        setFixedSize(kPreviewSide, kPreviewSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The matrix is rendered at one pixel per module and stretched over the 200×200 area. An
        // empty matrix leaves a white square.
        if (!m_.empty()) p.drawImage(rect(), QrImage(m_, 1));
    }

private:
    const QrMatrix& m_;
};

// Only entries that carry info are counted. For example, with entries [info, none, info], index 1
// selects the third entry. A null parent, a negative index or an index past the end gives null.
const TBMZInfo* ChildInfo(const TBMZInfo* parent, int index) {
    if (!parent || index < 0) return nullptr;
    int n = 0;
    for (const auto& e : parent->cList)
        if (e.info && n++ == index) return e.info.get();
    return nullptr;
}

// Signals are blocked while the list is replaced. A current value of -1 leaves no selection, so
// the placeholder text shows.
void SetItems(QComboBox* box, const std::vector<std::string>& items, int current) {
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& s : items) box->addItem(FromRecord(s));
    box->setCurrentIndex(current);
}

// The field becomes read-only with grey text, but its text can still be selected.
void Grey(QLineEdit* e) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, Qt::gray);
    e->setPalette(p);
    e->setReadOnly(true);
}

}  // namespace

DevicePage::DevicePage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent) {
    Build();
    // Runs the Bluetooth users dialog modally on a copy of the given info. Only the user array is
    // returned, and a cancelled dialog gives nullopt.
    blueUsers_ = [this](const TDevInfoRec& info) -> std::optional<TBlueUsrArray> {
        BluetoothUsersDialog dlg(this->ctx().dialogs, lang(), this);
        dlg.LoadBlueUser(info);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        TDevInfoRec edited = info;
        dlg.GetBlueUser(edited);
        return edited.BlueUserArr;
    };
    WatchChanges(this, [this] { Refresh(); });
    // activated is emitted only for user selections, so the programmatic fills in LoadDeviceRec do
    // not reach ChoiceChanged. Only the manufacturer box passes true, which refills the panel
    // list.
    connect(cbx_Device, &QComboBox::activated, this, [this] { ChoiceChanged(false); });
    connect(cbx_Hersteller, &QComboBox::activated, this, [this] { ChoiceChanged(true); });
    connect(cbx_BMZ, &QComboBox::activated, this, [this] { ChoiceChanged(false); });
    connect(btn_Bluetooth, &QPushButton::clicked, this, [this] {
        // The edited users go into DeviceData_C only. Store picks them up through its identity
        // comparison.
        if (const auto users = blueUsers_(DeviceData_C)) DeviceData_C.BlueUserArr = *users;
    });
}

void DevicePage::Build() {
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a labelled control on the next grid row and advances row.
    const auto labelled = [&](QWidget* w, const char* name, Text caption) {
        w->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(this);
        l->setBuddy(w);
        texts_.Add(l, caption);
        texts_.Add(w, caption);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
    };
    cbx_Device = new QComboBox(this);
    cbx_Device->setMaxVisibleItems(kTypeLines);
    labelled(cbx_Device, "cbx_Device", kDevice);
    edt_deviceId = new QLineEdit(this);
    labelled(edt_deviceId, "edt_deviceId", kDeviceId);
    cbx_Hersteller = new QComboBox(this);
    labelled(cbx_Hersteller, "cbx_Hersteller", kManufacturer);
    cbx_BMZ = new QComboBox(this);
    labelled(cbx_BMZ, "cbx_BMZ", kPanel);
    edt_Firmware = new QLineEdit(this);
    labelled(edt_Firmware, "edt_Firmware", kFirmware);
    edt_Build = new QLineEdit(this);
    labelled(edt_Build, "edt_Build", kBuild);
    cbx_Language = new QComboBox(this);
    labelled(cbx_Language, "cbx_Language", kLanguage);
    // These three fields only display values taken from the identity record.
    for (auto* e : {edt_deviceId, edt_Firmware, edt_Build}) Grey(e);

    const auto group = [this](const char* name, Text title) {
        auto* g = new QGroupBox(this);
        g->setObjectName(QString::fromLatin1(name));
        texts_.Add(g, title);
        return g;
    };
    const auto check = [this](QWidget* parent, const char* name, Text caption, Text hint = {}) {
        auto* c = new QCheckBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        texts_.Add(c, caption, hint);
        return c;
    };
    gb_SpecialOption = group("gb_SpecialOption", kSpecialOption);
    auto* special = new QVBoxLayout(gb_SpecialOption);
    cb_Option_Acustic = check(gb_SpecialOption, "cb_Option_Acustic", kAcoustic, kAcousticHint);
    cb_Option_BMZ_Rueck = check(gb_SpecialOption, "cb_Option_BMZ_Rueck", kPanelReset, kPanelResetHint);
    special->addWidget(cb_Option_Acustic);
    special->addWidget(cb_Option_BMZ_Rueck);

    gb_Bluetooth = group("gb_Bluetooth", kBluetooth);
    auto* bt = new QHBoxLayout(gb_Bluetooth);
    cb_Option_Bluetooth = check(gb_Bluetooth, "cb_Option_Bluetooth", kBluetoothOn);
    btn_Bluetooth = new QPushButton(gb_Bluetooth);
    btn_Bluetooth->setObjectName(QStringLiteral("btn_Bluetooth"));
    texts_.Add(btn_Bluetooth, kConfigure);
    bt->addWidget(cb_Option_Bluetooth);
    bt->addWidget(btn_Bluetooth);

    gb_Hint = group("gb_Hint", kHint);
    auto* hintText = new QLabel(gb_Hint);
    texts_.Add(hintText, kNoBluetooth);
    (new QVBoxLayout(gb_Hint))->addWidget(hintText);

    auto* qr = group("gb_QRcode", kQrCode);
    auto* qrLay = new QVBoxLayout(qr);
    pb_Preview = new QrPreview(FQRCode, qr);
    pb_Preview->setAccessibleName(QStringLiteral("QR Code"));
    auto* clip = new QPushButton(qr);
    clip->setObjectName(QStringLiteral("btn_ClipBoard"));
    texts_.Add(clip, kClipboard);
    auto* save = new QPushButton(qr);
    save->setObjectName(QStringLiteral("btn_Save"));
    texts_.Add(save, kSave);
    qrLay->addWidget(pb_Preview, 0, Qt::AlignHCenter);
    qrLay->addWidget(clip);
    qrLay->addWidget(save);
    connect(clip, &QPushButton::clicked, this, [this] {
        // The clipboard gets the code at kQrPixelsPerModule scale. Nothing is copied while there
        // is no code.
        if (!FQRCode.empty()) QApplication::clipboard()->setImage(QrImage(FQRCode, kQrPixelsPerModule));
    });
    connect(save, &QPushButton::clicked, this, [this] { AskSaveQr(); });

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(gb_SpecialOption);
    left->addWidget(gb_Bluetooth);
    left->addWidget(gb_Hint);
    left->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(qr);
    right->addStretch(1);
    top->addLayout(right);
    top->addStretch(1);
}

void DevicePage::LoadDeviceRec(int deviceIndex, bool mustSave) {
    SetDeviceIndex(deviceIndex);
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    loading_ = true;
    const TDeviceData& d = ctx().doc.device(deviceIndex);
    DeviceData_A = DeviceData_B = DeviceData_C = d.cfg.deviceInfo;
    confData_A = confData_B = confData_C = d.cfg.deviceConf;
    // The marks compare against a value-initialised block, not against the loaded one.
    confData_Default = TDevConfData{};
    // Only a user choice in the type, manufacturer or panel box sets this again. Store re-applies
    // the choice only when it is set.
    configChange = false;
    // With mustSave set, the next Store writes both identity and configuration even if nothing
    // changed.
    fMustSave = mustSave;
    FillChoices();
    SetItems(cbx_Device, DeviceTypeNames(), DeviceTypeChoiceIndex(DeviceTypeNames(), DeviceData_C.DeviceType));
    // When IdentityFromDevice reports a fixed identity, the three choice boxes are disabled.
    const bool fixed = IdentityFromDevice(DeviceData_C);
    for (auto* box : {cbx_Device, cbx_Hersteller, cbx_BMZ}) box->setEnabled(!fixed);
    cb_Option_Acustic->setChecked(BitOf(confData_C.cSpecialOption, kOptionAcousticBit));
    cb_Option_BMZ_Rueck->setChecked(BitOf(confData_C.cSpecialOption, kOptionPanelResetBit));
    cb_Option_Bluetooth->setChecked(BitOf(confData_C.cSpecialOption, kOptionBluetoothBit));
    // A stored language past the end of the list selects nothing; for example, value 7 with five
    // entries gives -1.
    cbx_Language->setCurrentIndex(confData_C.cLanguage < cbx_Language->count() ? confData_C.cLanguage : -1);
    const bool bluetooth = SupportsBluetooth(DeviceData_C);
    gb_Bluetooth->setVisible(bluetooth);
    gb_Hint->setVisible(!bluetooth);
    ShowIdentity();
    loading_ = false;
    // Runs once after loading_ is cleared so btn_Bluetooth follows the loaded box. With nothing
    // changed, Refresh returns right after that.
    Refresh();
    Mark();
    // The QR code is built last, because it reads the controls filled above.
    BuildQrCode();
}

void DevicePage::FillChoices() {
    if (!ctx().catalogue) return;
    const auto choice = FillPanelChoice(*ctx().catalogue, DeviceData_C, ctx().dialogs, lang());
    // Without a panel choice, the two boxes keep their previous items.
    if (!choice) return;
    SetItems(cbx_Hersteller, choice->manufacturers, choice->manufacturer);
    SetItems(cbx_BMZ, choice->panels, choice->panel);
    // The placeholder shows whenever no panel is selected, and QrText uses it in that case too.
    cbx_BMZ->setPlaceholderText(QString::fromUtf8(UnknownText(lang())));
    // A selected panel past the first whose caption is the unknown text reports 8062. No panel at
    // all reports 8063.
    if (choice->panel > 0 && choice->panels[static_cast<std::size_t>(choice->panel)] == UnknownText(lang()))
        ctx().dialogs.Error(kErr8062UnknownFirmware.in(lang()));
    if (choice->panel < 0) ctx().dialogs.Error(kErr8063UnknownFirmware.in(lang()));
}

const TBMZInfo* DevicePage::Manufacturer() const {
    // Returns null without a catalogue or when no manufacturer is selected.
    return ctx().catalogue ? ChildInfo(ctx().catalogue->root.get(), cbx_Hersteller->currentIndex()) : nullptr;
}

const TBMZInfo* DevicePage::Panel() const { return ChildInfo(Manufacturer(), cbx_BMZ->currentIndex()); }

void DevicePage::ChoiceChanged(bool manufacturerChanged) {
    // Set first, so Store re-applies the choice even when the lookup below fails.
    configChange = true;
    const TBMZInfo* manufacturer = Manufacturer();
    if (!manufacturer) {
        ctx().dialogs.Error(kErr8064UnknownManufacturer.in(lang()));
        return;
    }
    if (manufacturerChanged) {
        const auto panels = PanelCaptions(*manufacturer);
        int unknown = panels.empty() ? -1 : 0;
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (panels[i] == UnknownText(lang())) unknown = static_cast<int>(i);
        SetItems(cbx_BMZ, panels, unknown);
    }
    // Applied to DeviceData_C at once, so the identity fields and the QR code reflect the new
    // choice before any Store.
    ApplyDeviceChoice(DeviceData_C, cbx_Device->currentIndex(), *manufacturer, Panel(), lang(), true);
    ShowIdentity();
    BuildQrCode();
}

void DevicePage::ShowIdentity() {
    edt_deviceId->setText(FromRecord(DeviceData_C.DeviceId.view()));
    edt_Firmware->setText(FromRecord(DeviceData_C.szFirmware.view()));
    edt_Build->setText(FromRecord(DeviceData_C.Build.view()));
    // Whether the special options group is shown depends only on the selected type line.
    gb_SpecialOption->setVisible(HasSpecialOptions(cbx_Device->currentIndex()));
}

void DevicePage::CollectOptions() {
    SetBit(confData_C.cSpecialOption, kOptionAcousticBit, cb_Option_Acustic->isChecked());
    SetBit(confData_C.cSpecialOption, kOptionPanelResetBit, cb_Option_BMZ_Rueck->isChecked());
    SetBit(confData_C.cSpecialOption, kOptionBluetoothBit, cb_Option_Bluetooth->isChecked());
    // The language is copied only while a line is selected, so -1 keeps the stored value.
    if (cbx_Language->currentIndex() >= 0) confData_C.cLanguage = static_cast<std::uint8_t>(cbx_Language->currentIndex());
}

void DevicePage::Refresh() {
    if (loading_ || deviceIndex() < 0) return;
    // The Configure button follows the Bluetooth box even when nothing else changed.
    btn_Bluetooth->setEnabled(cb_Option_Bluetooth->isChecked());
    CollectOptions();
    if (confData_C == confData_B) return;
    // Checked before B is updated. Of the collected values, only the language appears in the QR
    // text, so the code is rebuilt only for that.
    const bool language = confData_C.cLanguage != confData_B.cLanguage;
    Mark();
    confData_B = confData_C;
    if (language) BuildQrCode();
}

void DevicePage::Mark() {
    const TDevConfData& d = confData_Default;
    // As on the configuration page, marks compare against the default block.
    MarkChanged(cb_Option_Acustic, BitOf(d.cSpecialOption, kOptionAcousticBit));
    MarkChanged(cb_Option_BMZ_Rueck, BitOf(d.cSpecialOption, kOptionPanelResetBit));
    MarkChanged(cb_Option_Bluetooth, BitOf(d.cSpecialOption, kOptionBluetoothBit));
    MarkChanged(cbx_Language, int(d.cLanguage));
}

std::string DevicePage::QrText() const {
    const auto text = [](const QComboBox* b) {
        // A box with no selection contributes its placeholder text, which is set only on cbx_BMZ.
        return (b->currentIndex() < 0 ? b->placeholderText() : b->currentText()).toStdString();
    };
    return DeviceQrText({text(cbx_Device), edt_deviceId->text().toStdString(), text(cbx_Hersteller), text(cbx_BMZ),
                         text(cbx_Language), edt_Firmware->text().toStdString(), edt_Build->text().toStdString()});
}

void DevicePage::BuildQrCode() {
    FQRCode = EncodeQr(QrText());
    // update() only schedules a repaint of the preview.
    pb_Preview->update();
}

bool DevicePage::SaveQrCode(const QString& path, int filterIndex) {
    const QString full = QString::fromStdString(QrPathWithExtension(path.toStdString(), filterIndex));
    // SaveQr returns an empty string on success. Any other text is the error to show.
    const std::string error = SaveQr(FQRCode, full, lang());
    if (error.empty()) return true;
    ctx().dialogs.Error(error);
    return false;
}

void DevicePage::AskSaveQr() {
    QStringList filters;
    for (const auto& f : QrSaveFilters()) filters << QString::fromStdString(f);
    // The first filter is preselected. The one finally chosen selects the extension through its
    // position in the list.
    QString selected = filters.front();
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8(kSave.in(lang())), edt_deviceId->text(),
                                                      filters.join(QStringLiteral(";;")), &selected);
    // A cancelled file dialog returns an empty path, so nothing is saved.
    if (!path.isEmpty()) SaveQrCode(path, static_cast<int>(filters.indexOf(selected)));
}

bool DevicePage::Store() {
    const int device = deviceIndex();
    if (device < 0 || device >= ctx().doc.deviceCount()) return true;
    // Type, maker and panel are taken back only when the user chose them: a read identity keeps its names.
    if (configChange)
        if (const TBMZInfo* m = Manufacturer())
            ApplyDeviceChoice(DeviceData_C, cbx_Device->currentIndex(), *m, Panel(), lang(), false);
    // Collects again so option changes that Refresh has not seen yet are still stored.
    CollectOptions();
    // Identity and configuration are judged separately, so only a changed part is written and
    // logged.
    const bool identity = !(DeviceData_C == DeviceData_A) || fMustSave;
    const bool config = !(confData_C == confData_A) || fMustSave;
    if (identity || config)
        StoreDeviceEdit(ctx().doc, device, [&](TDeviceData& d) {
            if (identity) d.cfg.deviceInfo = DeviceData_C;
            if (config) d.cfg.deviceConf = confData_C;
        });
    if (identity) {
        DeviceData_A = DeviceData_C;
        ctx().posts.PostLogLine(kDbg0058IdentitySaved);
    }
    if (config) {
        confData_A = confData_C;
        ctx().posts.PostLogLine(kDbg0059ConfigSaved);
    }
    // A required save happens once: later Stores write only real changes.
    fMustSave = false;
    return true;
}

void DevicePage::Relabel(Lang lang) {
    texts_.Apply(lang);
    // Blocking keeps the refill from reporting a language change to Refresh.
    const QSignalBlocker block(cbx_Language);
    const int language = cbx_Language->currentIndex();
    // The language names are UTF-8 literals, not Windows-1252 record text as SetItems expects.
    cbx_Language->clear();
    for (const auto& name : DeviceLanguageNames(lang)) cbx_Language->addItem(QString::fromStdString(name));
    // The previous line is restored by position. With no previous selection, the first language is
    // chosen.
    cbx_Language->setCurrentIndex(language < 0 ? 0 : language);
    // The language names changed, so the QR text changes with them.
    if (deviceIndex() >= 0) BuildQrCode();
}

QString DevicePage::Caption(Lang lang) const { return QString::fromUtf8(kCaption.in(lang)); }

}  // namespace qx::ui
