#pragma once
// TForm_NewDevice: listens to the line while the user presses the device's reset key and picks the
// device ID out of what the device prints. The listening is one job on the link worker; the bytes
// reach the dialog through a lock and a GUI timer.
//
// Use: NewDeviceDialog d(worker, lang, parent); if (d.exec() == QDialog::Accepted) d.deviceId() ...
// The new project and the download of the device's information come after it, in the main window.
#include <QDialog>
#include <memory>

#include "model/language.h"
#include "trace/device_id_collector.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace qx {
class LinkWorker;
}

namespace qx::ui {

struct ListenBytes;

class NewDeviceDialog : public QDialog {
    Q_OBJECT
public:
    NewDeviceDialog(LinkWorker& worker, Lang lang, QWidget* parent = nullptr);
    ~NewDeviceDialog() override;

    void Relabel(Lang lang);
    // Starts and ends the listening (on show and on hide).
    bool Listen();
    void StopListening();
    void Clear();
    // Hands the received bytes to the collector (the timer does this every 50 ms).
    void Flush();

    QString deviceId() const;
    QString lines() const;
    bool canAccept() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    LinkWorker& worker_;
    std::shared_ptr<ListenBytes> bytes_;
    DeviceIdCollector collector_;
    QPlainTextEdit* memo_;
    QLabel* instruction_;
    QLabel* idLabel_;
    QLineEdit* id_;
    QPushButton *ok_, *cancel_, *clear_;
    QTimer* flush_;
};

}  // namespace qx::ui
