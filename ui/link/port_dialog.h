#pragma once
// TForm_Com's settings dialog: which port, the maximum speed, whether the transfer is logged. It only
// reads the list of ports and never opens one; the caller applies the result as a job on the link worker.
//
// Wiring (main window):
//     if (auto s = portDialog.Ask(currentSettings)) { SaveInterfaceSettings(file, *s); /* job: apply to the link */ }
// Hot-plug: call PortsChanged() from the port monitor's handlers (any thread) beside the link's own
// handler, e.g. monitor.SetOnUsbInsertion([&, h = PlugEventHandler(worker, PlugEvent::Arrived)](auto... a)
// { h(a...); portDialog.PortsChanged(); }). After a failed open, SetOpenFailure names the cause.
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "link/announced_links.h"
#include "link/interface_settings.h"
#include "link/port_list.h"
#include "link/serial_port.h"
#include "model/language.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;

namespace qx::ui {

class PortDialog : public QDialog {
    Q_OBJECT
public:
    using Lister = std::function<std::vector<SerialPortInfo>()>;

    // Without a lister: the machine's serial ports and the running simulators' links (ListChoosablePorts).
    explicit PortDialog(QWidget* parent = nullptr, Lister lister = {});

    // Shows the dialog modal on `current`; the chosen settings on Save, nothing on Cancel.
    std::optional<InterfaceSettings> Ask(const InterfaceSettings& current);
    // What showing the dialog does: the controls take `s`, the port list is read again.
    void Load(const InterfaceSettings& s);
    InterfaceSettings Chosen() const;

    // From any thread: the port list is read again on the GUI thread, the chosen port stays. Stop the
    // port monitor before the dialog goes.
    void PortsChanged();
    void RefreshPorts();
    // The cause of the last failed open of `port`, explained while that port is chosen.
    void SetOpenFailure(const std::string& port, const PortOpenResult& failure);
    void SetLanguage(Lang lang);
    // The port on which a device answered last (its bus address); an empty port: none answered.
    void SetAnsweringPort(const std::string& port, int address);

    // The ports listed now (device paths, in list order) and the explanation shown; for tests.
    std::vector<std::string> ListedPorts() const;
    QString Explanation() const;

private:
    void ApplyTexts();
    void UpdateExplanation();
    std::string ExplanationOf(const std::string& port) const;

    Lister lister_;
    Lang lang_ = Lang::De;
    std::vector<SerialPortInfo> ports_;
    std::string failedPort_;
    std::string answeringPort_;
    int answeringAddress_ = 0;
    PortOpenResult failure_;
    QStandardItemModel* model_;
    QLabel* portLabel_;
    QComboBox* port_;
    QLabel* speedLabel_;
    QComboBox* speed_;
    QCheckBox* log_;
    QLabel* explanation_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace qx::ui
