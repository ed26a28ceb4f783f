// The ribbon's commands: device commands through the core, with the window disabled while one runs.
#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>
#include <filesystem>

#include "commands/firmware_commands.h"
#include "common/qt_seams.h"
#include "link/device_link.h"
#include "link/port_dialog.h"
#include "model/bus_configuration.h"
#include "model/firmware_file.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "shell/shell_texts.h"
#include "shell/status_panels.h"

namespace qx::ui {

using namespace shelltext;

bool MainWindow::Busy(const std::function<bool()>& command) {
    // A write sends what the page shows; a refused page keeps the command from running.
    if (!StoreShownPage()) return false;
    setEnabled(false);
    const bool ok = command();
    // Whatever happened, the window comes back.
    setEnabled(true);
    if (shown_ && shown_->deviceIndex() < doc_.deviceCount()) shown_->Load(shown_->deviceIndex());
    tree_->RefreshDeviceNodes();
    UpdateCaption();
    return ok;
}

void MainWindow::Run(Cmd c) {
    DeviceCommands& d = *commands_;
    using Fn = std::function<bool()>;
    const std::map<Cmd, Fn> device = {
        {Cmd::ReadProject, [&] { return d.ReadProject(); }},
        {Cmd::WriteProject, [&] { return d.WriteProject(WriteOptions{}); }},
        {Cmd::ReadDevice, [&] { return d.ReadDevice(); }},
        {Cmd::WriteDevice, [&] { return d.WriteDevice(WriteOptions{}); }},
        {Cmd::ReadTexts, [&] { return d.ReadTexts(); }},
        {Cmd::WriteTexts, [&] { return d.WriteTexts(); }},
        {Cmd::ReadConfig, [&] { return d.ReadDeviceConfig(); }},
        {Cmd::ReadLz, [&] { return d.ReadBlock(DeviceBlock::Lz); }},
        {Cmd::ReadAreas, [&] { return d.ReadBlock(DeviceBlock::Bereiche); }},
        {Cmd::ReadZelvarQ, [&] { return d.ReadBlock(DeviceBlock::ZelvarQ); }},
        {Cmd::ReadBlueUser, [&] { return d.ReadBlock(DeviceBlock::BlueUser); }},
        {Cmd::ReadEspa, [&] { return d.ReadBlock(DeviceBlock::Espa); }},
        {Cmd::ReadPrjInfo, [&] { return d.ReadPrjInfo(); }},
        {Cmd::WriteConfig, [&] { return d.WriteConfigAndRestart(); }},
        {Cmd::WriteLz, [&] { return d.WriteBlock(DeviceBlock::Lz); }},
        {Cmd::WriteAreas, [&] { return d.WriteBlock(DeviceBlock::Bereiche); }},
        {Cmd::WriteZelvarQ, [&] { return d.WriteBlock(DeviceBlock::ZelvarQ); }},
        {Cmd::WriteBlueUser, [&] { return d.WriteBlock(DeviceBlock::BlueUser); }},
        {Cmd::WriteEspa, [&] { return d.WriteBlock(DeviceBlock::Espa); }},
        {Cmd::WritePrjInfo, [&] { return d.WritePrjInfo(); }},
        {Cmd::RebootDevice, [&] { return d.RestartDevice(); }},
        {Cmd::Connect, [&] { Connect(); return true; }},
    };
    if (const auto it = device.find(c); it != device.end()) {
        Busy(it->second);
        if (c == Cmd::ReadProject) tree_->BuildProjectTree();
        return;
    }
    if (OpenToolWindow(c)) return;
    switch (c) {
        case Cmd::UseAddress0:
        case Cmd::UseAddress0Special: lctx_.UseAddress0 = ribbon_->action(c)->isChecked(); break;
        case Cmd::BusCheck: CheckBusConfiguration(doc_.state().devices, post_, dialogs_, lang()); break;
        case Cmd::ComConfig: ApplyPortSettings(); break;
        case Cmd::UpdateFirmware:
        case Cmd::FlashQuestion:
        case Cmd::FlashEmergency: FirmwareCommand(c); break;
        case Cmd::ClearMessages:
            if (dialogs_.Show(DialogKind::YesNo, kClearAsk.in(lang())) == DialogAnswer::Yes)
                Busy([&] { return runner_->Run([](TransferEnv& env, Progress*) { return DeviceLogs(env).ClearMsgOnDevice(); }); });
            break;
        case Cmd::Tarnwick: StartBesideProgram("tarnwick"); break;
        case Cmd::FatAnalyse: StartBesideProgram("kestrova"); break;
        default: dialogs_.Info(kNotYet.in(lang())); break;
    }
}

// The external programs lie beside this one and run on their own.
void MainWindow::StartBesideProgram(const char* name) {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = folder + QLatin1Char('/') + QString::fromLatin1(name);
    if (!QProcess::startDetached(program, {}, folder)) dialogs_.Error(Fmt(kErr2059, lang(), name));
}

void MainWindow::Connect() {
    const TCmdResult r = runner_->MakeConnection();
    if (r != CmdAck && r != CmdDataOk) dialogs_.Error(Fmt(kErr2055, lang(), setup_.portName));
}

void MainWindow::ApplyPortSettings() {
    PortDialog dialog(this);
    portDialog_ = &dialog;
    dialog.SetLanguage(lang());
    const std::optional<InterfaceSettings> chosen = dialog.Ask(setup_.port);
    if (!chosen) return;
    setup_.port = *chosen;
    setup_.portName = chosen->ComPort;
    status_->SetPortName(setup_.portName);
    // The port belongs to the worker: the new settings are a job of their own.
    worker_->Post([s = *chosen](TransferEnv& env, std::stop_token) {
        env.link.SetPortName(s.ComPort);
        env.link.MaxFlashSpeed = s.MaxFlashSpeed;
        env.link.Log().SetActive(s.ComLogActive);
        env.link.EvaluatePortState();
    }, LinkWorker::WhenBusy::Queue);
}

void MainWindow::FirmwareCommand(Cmd c) {
    if (!PrepareFirmwareTarget(lctx_, post_, dialogs_)) return;
    const bool flash = c != Cmd::UpdateFirmware;
    std::string path;
    if (c == Cmd::FlashEmergency) {
        path = services_.DataFile(kIdFirmwareFile);
    } else {
        QStringList filters;
        for (const FileFilter& f : FirmwareFileFilters())
            filters << QStringLiteral("%1 (%2)").arg(FromCore(f.name), FromCore(f.patterns.empty() ? "" : f.patterns.front()));
        QString selected = filters.value(FirmwareFilterIndex(doc_.state().activeDevice >= 0 ? &doc_.device(doc_.state().activeDevice) : nullptr) - 1);
        const QString chosen = QFileDialog::getOpenFileName(
            this, FromCore((flash ? kFlashTitle : kFirmwareTitle).in(lang())),
            QString::fromStdString(setup_.settings.pathFirmware), filters.join(QStringLiteral(";;")), &selected);
        if (chosen.isEmpty()) return;
        path = chosen.toStdString();
        setup_.settings.pathFirmware = std::filesystem::path(path).parent_path().string();
    }
    FirmwareBytes bytes;
    if (!ReadFileBytes(path, bytes)) {
        dialogs_.Error(Fmt(kErr9173, lang(), path));
        return;
    }
    Busy([&] {
        if (!flash) return commands_->UpdateFirmware(path, bytes, *setup_.catalogue);
        return commands_->FlashFirmware(path, bytes, FlashOptions{}, *setup_.catalogue, c != Cmd::FlashEmergency);
    });
}

}  // namespace qx::ui
