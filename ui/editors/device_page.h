#pragma once
// TForm_Device: the identity of a device (type, manufacturer and panel for hand-made devices), its
// display language, the key-operated special options, Bluetooth and the device's QR code.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

#include "common/editor_page.h"
#include "editors/device_qr.h"
#include "editors/page_controls.h"

namespace qx::ui {

class DevicePage : public EditorPage {
    Q_OBJECT
public:
    // Edits the Bluetooth users of an identity; nullopt when cancelled.
    using BlueUserEditor = std::function<std::optional<TBlueUsrArray>(const TDevInfoRec&)>;

    explicit DevicePage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override { LoadDeviceRec(deviceIndex, false); }
    // With `mustSave` the next Store stores both records even without a change.
    void LoadDeviceRec(int deviceIndex, bool mustSave);
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;

    void SetBlueUserEditor(BlueUserEditor editor) { blueUsers_ = std::move(editor); }
    const QrMatrix& QrCode() const { return FQRCode; }
    std::string QrText() const;
    // What the save button does once a file is chosen: the extension of filter `filterIndex` is added
    // to a name without one. False (after the message) when nothing was written.
    bool SaveQrCode(const QString& path, int filterIndex);

private:
    void Build();
    void FillChoices();
    const TBMZInfo* Manufacturer() const;
    const TBMZInfo* Panel() const;
    void ChoiceChanged(bool manufacturerChanged);
    void ShowIdentity();
    void CollectOptions();
    void Refresh();
    void Mark();
    void BuildQrCode();
    void AskSaveQr();

    QComboBox* cbx_Device = nullptr;
    QLineEdit* edt_deviceId = nullptr;
    QComboBox* cbx_Hersteller = nullptr;
    QComboBox* cbx_BMZ = nullptr;
    QLineEdit* edt_Firmware = nullptr;
    QLineEdit* edt_Build = nullptr;
    QComboBox* cbx_Language = nullptr;
    QGroupBox* gb_SpecialOption = nullptr;
    QCheckBox* cb_Option_Acustic = nullptr;
    QCheckBox* cb_Option_BMZ_Rueck = nullptr;
    QGroupBox* gb_Bluetooth = nullptr;
    QCheckBox* cb_Option_Bluetooth = nullptr;
    QPushButton* btn_Bluetooth = nullptr;
    QGroupBox* gb_Hint = nullptr;
    QWidget* pb_Preview = nullptr;
    PageTexts texts_;
    BlueUserEditor blueUsers_;

    TDevInfoRec DeviceData_A, DeviceData_B, DeviceData_C;
    TDevConfData confData_A, confData_B, confData_C, confData_Default;
    bool configChange = false;
    bool fMustSave = false;
    bool loading_ = false;
    QrMatrix FQRCode;
};

}  // namespace qx::ui
