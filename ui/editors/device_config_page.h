#pragma once
// TForm_DevConfig: the configuration block of a device (panel interface, redundancy bus, external
// protocol, idle texts, cursor, protocol options, contact inputs and relay).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <array>
#include <vector>

#include "common/editor_page.h"
#include "editors/page_controls.h"
#include "model/device_config_rules.h"

namespace qx::ui {

class DeviceConfigPage : public EditorPage {
    Q_OBJECT
public:
    explicit DeviceConfigPage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override;
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;

private:
    void Build();
    void FillContactBoxes();
    void ShowBlock(const TDevConfData& c);
    DevConfigEntry Entry() const;
    void Refresh();
    void Mark();
    void ApplyEnables();

    QLineEdit* edt_DevName = nullptr;
    QLineEdit* edt_BmzAdr = nullptr;
    QLineEdit* edt_RedAdr = nullptr;
    QLineEdit* edt_RedAnz = nullptr;
    std::array<QLineEdit*, 4> edt_Ruhe{};
    RadioGroup* rg_IfDef = nullptr;
    RadioGroup* rg_extern = nullptr;
    RadioGroup* rg_Cursor = nullptr;
    std::vector<QCheckBox*> boxes_;  // as DevConfigBoxes()
    std::array<QComboBox*, 3> contacts_{};  // cbx_DeviceIn1, cbx_DeviceIn2, cbx_DeviceOut1
    PageTexts texts_;

    TDevInfoRec myDevInfo;
    TDevConfData confData_A, confData_B, confData_C, confData_Default;
    TDevConfData shown_;  // what the controls held right after loading: the user's edits are what differs
    DevConfigSituation situation_;
    bool loading_ = false;
};

}  // namespace qx::ui
