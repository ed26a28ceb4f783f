#pragma once
// TFEspaCfg: the monitor's port settings (port, speed, data bits, parity, stop bits). It only reads the
// list of ports and never opens one; the window saves the result and opens the port when listening starts.
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "link/port_list.h"
#include "model/language.h"
#include "monitor/espa_monitor_settings.h"
#include "seams/user_dialogs.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;

namespace qx::ui {

class EspaCfgDialog : public QDialog {
    Q_OBJECT
public:
    using Lister = std::function<std::vector<SerialPortInfo>()>;

    // `messages` shows the warning when no port is found.
    EspaCfgDialog(UserDialogs& messages, Lister lister, QWidget* parent = nullptr);

    // Modal on `current`; the chosen values on "Sichern", nothing on "Abbrechen".
    std::optional<EspaMonitorSettings> Ask(const EspaMonitorSettings& current);
    // What activating the dialog does: the lists take `current`, the port list is read again.
    void Load(const EspaMonitorSettings& current);
    // `current` with the dialog's port parameters.
    EspaMonitorSettings Chosen() const;
    void SetLanguage(Lang lang);

    // The logging switch of the window's "Protokollieren".
    bool FProtokoll = true;

    // The ports listed now, in list order; for tests.
    std::vector<std::string> ListedPorts() const;

private:
    void ApplyTexts();
    void FillPorts(const std::string& current);

    UserDialogs& messages_;
    Lister lister_;
    Lang lang_ = Lang::De;
    EspaMonitorSettings current_;
    QStandardItemModel* ports_;
    QComboBox* cbx_Com;
    QComboBox* cbx_baudrate;
    QComboBox* cbx_DataBits;
    QComboBox* cbx_Parity;
    QComboBox* cbx_StopBits;
    QLabel* labels_[5];
    QPushButton* btn_Save;
    QPushButton* btn_Cancel;
};

}  // namespace qx::ui
