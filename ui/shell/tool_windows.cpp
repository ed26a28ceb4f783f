// The Tools page's windows and the text import: each opens over the main window and reaches the
// device only through the operation runner or the link worker.
#include "editors/message_texts_page.h"
#include "editors/text_import_flow.h"
#include "link/transfers/device_logs.h"
#include "model/firmware_string.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "trace/debug_window.h"
#include "trace/device_log_window.h"
#include "trace/new_device_dialog.h"
#include "trace/rtc_clock_window.h"
#include "trace/trace_window.h"
#include "web/downloads_window.h"

namespace qx::ui {

bool MainWindow::OpenToolWindow(Cmd c) {
    using LogKind = DeviceLogWindow::Kind;
    // Builds the seams for the device log window; the event text lookup comes from the catalogue
    // only when `events` is true and a catalogue is loaded, otherwise it is an empty
    // EventTextLookup, so the message log never gets one.
    const auto logSeams = [this](bool events) {
        return DeviceLogWindow::Seams{*runner_, lctx_, dialogs_, setup_.dataFolder,
                                      events && setup_.catalogue ? CatalogueEventLookup(*setup_.catalogue)
                                                                 : blocks::EventTextLookup{}};
    };
    // Returns true for each command it opens or runs; any other command returns false so the
    // caller can handle it elsewhere.
    switch (c) {
        case Cmd::RtcClock: RtcClockWindow::Show({*runner_, dialogs_, &post_}, lang(), this); return true;
        case Cmd::ReadMessages: DeviceLogWindow::Show(LogKind::Messages, logSeams(false), lang(), this); return true;
        case Cmd::ReadSysEvents: DeviceLogWindow::Show(LogKind::SysEvents, logSeams(true), lang(), this); return true;
        case Cmd::Debug:
            // Show hands back an already open window when there is one, so this connect runs again
            // on every open; Qt::UniqueConnection keeps a single connection, so one help click
            // opens the topic once.
            connect(DebugWindow::Show(*worker_, dialogs_, setup_.dataFolder, lang(), this), &DebugWindow::helpRequested,
                    this, &MainWindow::OpenHelpTopic, Qt::UniqueConnection);
            return true;
        case Cmd::Trace:
            connect(TraceWindow::Show({*worker_, lctx_, dialogs_, setup_.dataFolder, setup_.catalogue}, lang(), this),
                    &TraceWindow::helpRequested, this, &MainWindow::OpenHelpTopic, Qt::UniqueConnection);
            return true;
        case Cmd::ReadId: ReadDeviceId(); return true;
        case Cmd::ImportFile: ImportTexts(); return true;
        default: return false;
    }
}

// A new device on the port tells its identifier at power-up; the downloads window looks it up, and
// what the user accepts there becomes a new one-device project.
void MainWindow::ReadDeviceId() {
    // When HandleDataChange returns false, nothing happens and the project stays as it is; the
    // project is cleared only after it returns true.
    if (!HandleDataChange()) return;
    ClearProject();
    NewDeviceDialog detect(*worker_, lang(), this);
    // Cancelling the detection returns with the project already cleared.
    if (detect.exec() != QDialog::Accepted) return;
    DownloadsWindow downloads(
        DownloadsSetup{WebClientConfig{EffectiveWebService(setup_.catalogue ? setup_.catalogue->web : WebServiceSettings{},
                                                           setup_.settings.web),
                                       setup_.settings.web, setup_.dataFolder + "LOG", lang()},
                       post_, dialogs_, setup_.settings.pathFirmware, setup_.settings.pathDocuments},
        this);
    downloads.setDeviceId(detect.deviceId());
    // Stops when the downloads window is cancelled or when opening the template at index 0 fails;
    // only then does the project get a device.
    if (downloads.exec() != QDialog::Accepted || !OpenTemplate(0)) return;
    const int active = doc_.state().activeDevice;
    // A negative active index means no device. The identity is written into a copy of the device,
    // and StoreIfChanged gets that copy.
    if (active >= 0 && setup_.catalogue) {
        auto dev = std::make_unique<TDeviceData>(doc_.device(active));
        TakeDetectedIdentity(dev->cfg.deviceInfo, downloads.deviceId().toLatin1().toStdString(), downloads.szFirmware(),
                             *setup_.catalogue, lang());
        doc_.StoreIfChanged(active, *dev);
    }
    // The tree is rebuilt even when no catalogue is loaded, so it shows the project that
    // OpenTemplate made.
    tree_->BuildProjectTree();
    tree_->SelectConnectedDevice();
    tree_->setFocus();
}

void MainWindow::ImportTexts() {
    const int device = doc_.state().activeDevice;
    // Needs an active device, and the shown page's edits must be stored first; if StoreShownPage
    // fails, the import does not run.
    if (device < 0 || !StoreShownPage()) return;
    // The flow is made on the first import and then kept as a child of the window.
    if (!importFlow_) importFlow_ = new TextImportFlow(dialogs_, this);
    // The shown page reloads the device only when the import reports success and a page is shown.
    if (importFlow_->Run(doc_, device, setup_.settings.pathImport, lang()) && shown_) shown_->Load(device);
}

// Open tool windows follow a language switch.
void MainWindow::RelabelToolWindows(Lang l) {
    // findChildren searches all descendants, not only direct children; each dialog is tested
    // against all four window types.
    for (QDialog* d : findChildren<QDialog*>()) {
        if (auto* w = dynamic_cast<RtcClockWindow*>(d)) w->Relabel(l);
        if (auto* w = dynamic_cast<DeviceLogWindow*>(d)) w->Relabel(l);
        if (auto* w = dynamic_cast<DebugWindow*>(d)) w->Relabel(l);
        if (auto* w = dynamic_cast<TraceWindow*>(d)) w->Relabel(l);
    }
}

}  // namespace qx::ui
