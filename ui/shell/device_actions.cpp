// The ribbon's commands: device commands as jobs through the core, the rest at once.
#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>
#include <filesystem>
#include <algorithm>
#include <map>
#include <optional>

#include "commands/firmware_commands.h"
#include "common/qt_seams.h"
#include "link/device_link.h"
#include "link/port_dialog.h"
#include "model/bus_configuration.h"
#include "model/codepage.h"
#include "model/device_data_findings.h"
#include "model/project_tree_rules.h"
#include "model/firmware_file.h"
#include "model/project_file_names.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "shell/shell_texts.h"
#include "shell/start_page.h"
#include "shell/status_panels.h"

namespace qx::ui {

using namespace shelltext;

// The device commands of the ribbon, each as one job over the selected device.
std::optional<DeviceCommandJobs::Body> MainWindow::DeviceCommandBody(Cmd c) {
    using Body = DeviceCommandJobs::Body;
    // Built once, on the first call. Read and write commands that move a single block share one
    // lambda form, with the block captured by value. Commands in none of the three maps return
    // nullopt, and Run then tries tool windows and its switch.
    static const std::map<Cmd, DeviceBlock> reads = {
        {Cmd::ReadLz, DeviceBlock::Lz}, {Cmd::ReadAreas, DeviceBlock::Bereiche}, {Cmd::ReadZelvarQ, DeviceBlock::ZelvarQ},
        {Cmd::ReadBlueUser, DeviceBlock::BlueUser}, {Cmd::ReadEspa, DeviceBlock::Espa}};
    static const std::map<Cmd, DeviceBlock> writes = {
        {Cmd::WriteLz, DeviceBlock::Lz}, {Cmd::WriteAreas, DeviceBlock::Bereiche}, {Cmd::WriteZelvarQ, DeviceBlock::ZelvarQ},
        {Cmd::WriteBlueUser, DeviceBlock::BlueUser}, {Cmd::WriteEspa, DeviceBlock::Espa}};
    if (const auto it = reads.find(c); it != reads.end())
        return Body([b = it->second](DeviceCommands& d) { return d.ReadBlock(b); });
    if (const auto it = writes.find(c); it != writes.end())
        return Body([b = it->second](DeviceCommands& d) { return d.WriteBlock(b); });
    static const std::map<Cmd, Body> whole = {
        {Cmd::ReadProject, [](DeviceCommands& d) { return d.ReadProject(); }},
        {Cmd::WriteProject, [](DeviceCommands& d) { return d.WriteProject(WriteOptions{}); }},
        {Cmd::ReadDevice, [](DeviceCommands& d) { return d.ReadDevice(); }},
        {Cmd::WriteDevice, [](DeviceCommands& d) { return d.WriteDevice(WriteOptions{}); }},
        {Cmd::ReadTexts, [](DeviceCommands& d) { return d.ReadTexts(); }},
        {Cmd::WriteTexts, [](DeviceCommands& d) { return d.WriteTexts(); }},
        {Cmd::ReadConfig, [](DeviceCommands& d) { return d.ReadDeviceConfig(); }},
        {Cmd::ReadPrjInfo, [](DeviceCommands& d) { return d.ReadPrjInfo(); }},
        {Cmd::WriteConfig, [](DeviceCommands& d) { return d.WriteConfigAndRestart(); }},
        {Cmd::WritePrjInfo, [](DeviceCommands& d) { return d.WritePrjInfo(); }},
        {Cmd::RebootDevice, [](DeviceCommands& d) { return d.RestartDevice(); }},
    };
    if (const auto it = whole.find(c); it != whole.end()) return it->second;
    return std::nullopt;
}

// TargetDevAdr is only updated when the active index is in range; with no device selected the
// previous target stays. The result is whatever commands_->Start returns.
bool MainWindow::StartDeviceCommand(Cmd c, DeviceCommandJobs::Body body, DeviceCommandHost::After after) {
    // The target is the selected device's, fixed when the command starts.
    if (const int a = doc_.state().activeDevice; a >= 0 && a < doc_.deviceCount())
        lctx_.TargetDevAdr = int{doc_.device(a).cfg.deviceConf.cVexoAdr};
    return commands_->Start(c, std::move(body), std::move(after));
}

void MainWindow::LockForCommand(bool running) {
    // The window stays alive: it moves, repaints and keeps its tree; only what would talk to the port
    // or change the project waits.
    for (QWidget* w : std::initializer_list<QWidget*>{ribbon_, fileButton_, dataArea_, startPage_}) w->setEnabled(!running);
    popup_->setEnabled(!running);
    // Their keys too: a file command or a deleted device would pull the project from under the command.
    for (QAction* a : {actNew_, actEdit_, actDel_, startPage_->FileOpenAction(), startPage_->FileSaveAction(),
                       startPage_->FileSaveAsAction(), findChild<QAction*>(QStringLiteral("act_FileNew"))})
        if (a) a->setEnabled(!running);
    // The loop above turns every listed action back on; ApplyEditControls then sets the editing
    // controls again.
    if (!running) ApplyEditControls();
}

// Gives the document a file name after a command. ReadTexts names it even when cancelled, while
// the commands in kNamedByDevices name it only when Done or DoneWithWarnings. Any other case
// leaves the name alone.
void MainWindow::NameAfterRead(Cmd c, const CommandOutcome& outcome) {
    static const Cmd kNamedByDevices[] = {Cmd::ReadDevice, Cmd::ReadConfig, Cmd::ReadProject, Cmd::WriteDevice};
    const bool done = outcome.kind == OutcomeKind::Done || outcome.kind == OutcomeKind::DoneWithWarnings;
    const bool texts = c == Cmd::ReadTexts && (done || outcome.kind == OutcomeKind::Cancelled);
    const bool byDevices = done && std::find(std::begin(kNamedByDevices), std::end(kNamedByDevices), c) != std::end(kNamedByDevices);
    if (!texts && !byDevices) return;
    const std::string folder = setup_.settings.pathProjects;
    // The default name lies in the projects folder. A text read keeps it, and a device read may
    // replace it with the project record's own name.
    std::string name = DefaultProjectFileName(folder);
    if (byDevices) {
        TProjectRec info = doc_.state().project;
        // An empty record name is filled from the default's stem and stored, so the record and the
        // file name start out the same.
        if (info.Prj_File.empty()) {
            info.Prj_File = ProjectFileStem(name);
            doc_.StoreIfChanged(info);
        }
        // The name comes from the device: only a plain file name, never a way out of the projects folder.
        const std::string stem = std::filesystem::path(Cp1252ToUtf8(info.Prj_File.str())).filename().string();
        // Example: a record name "sub/Hall" gives the stem "Hall" and the file Hall.<extension> in
        // the projects folder. An empty, "." or ".." stem keeps the default name.
        if (!stem.empty() && stem != "." && stem != "..")
            name = (std::filesystem::path(folder) / (stem + "." + kProjectFileExtension)).string();
    }
    doc_.Rename(name);
    // Remembering the read's name makes HandleFileSave go to Save As instead of writing over that
    // file.
    nameFromRead_ = name;
}

// Runs after the project took a command's outcome. It names the document, rebuilds the tree after
// a project read, reloads the shown page if its device index is still valid, and refreshes the
// device nodes.
void MainWindow::CommandApplied(Cmd c, const CommandOutcome& outcome) {
    NameAfterRead(c, outcome);
    if (c == Cmd::ReadProject) tree_->BuildProjectTree();
    if (shown_ && shown_->deviceIndex() < doc_.deviceCount()) shown_->Load(shown_->deviceIndex());
    tree_->RefreshDeviceNodes();
    // The connected address may have changed: the text commands follow it.
    SetMenuItemsEnable(lastSelection_.first, lastSelection_.second);
    UpdateCaption();
}

// The first branch that handles c ends the call, in this order: write checks, device commands,
// tool windows, then the switch. A write stops when the shown page refuses its edits or when any
// data finding exists, whatever the user answers. WriteDevice checks only the active device,
// WriteProject checks all of them.
void MainWindow::Run(Cmd c) {
    // Every page a write would refuse is named before the write starts, and the user may go there at once.
    if ((c == Cmd::WriteProject || c == Cmd::WriteDevice) &&
        (!StoreShownPage() || OfferDataFindings(kErr9501, c == Cmd::WriteDevice)))
        return;
    if (std::optional<DeviceCommandJobs::Body> body = DeviceCommandBody(c)) {
        StartDeviceCommand(c, std::move(*body));
        return;
    }
    if (OpenToolWindow(c)) return;
    switch (c) {
        case Cmd::Connect: Connect(); break;
        case Cmd::UseAddress0:
        // Both address-0 commands copy their ribbon action's checked state into lctx_.UseAddress0.
        case Cmd::UseAddress0Special: lctx_.UseAddress0 = ribbon_->action(c)->isChecked(); break;
        case Cmd::BusCheck: CheckBusConfiguration(doc_.state().devices, post_, dialogs_, lang()); break;
        case Cmd::ComConfig: ApplyPortSettings(); break;
        case Cmd::UpdateFirmware:
        case Cmd::FlashQuestion:
        case Cmd::FlashEmergency: FirmwareCommand(c); break;
        case Cmd::ClearMessages:
            // Only a Yes starts the command. The clearing itself runs as a job through runner_,
            // and its result is what ClearMsgOnDevice returns.
            if (dialogs_.Show(DialogKind::YesNo, kClearAsk.in(lang())) == DialogAnswer::Yes)
                StartDeviceCommand(c, [this](DeviceCommands&) {
                    return runner_->Run([](TransferEnv& env, Progress*) { return DeviceLogs(env).ClearMsgOnDevice(); });
                });
            break;
        case Cmd::DisplayContrast: DisplayContrast(); break;
        // The switches act through their toggled state (ApplyEditControls).
        case Cmd::SelectMode:
        case Cmd::EditMode:
        case Cmd::MoveTexts:
        case Cmd::Preview: break;
        case Cmd::Tarnwick: StartBesideProgram("tarnwick"); break;
        case Cmd::FatAnalyse: StartBesideProgram("kestrova"); break;
        // Any command not handled above gets the not-yet message.
        default: dialogs_.Info(kNotYet.in(lang())); break;
    }
}

// The address is fixed when the user answers: the one the question named gets the command.
void MainWindow::DisplayContrast() {
    // The address is chosen in this order: 0 when UseAddress0 is set, else the active device's
    // address, else the last TargetDevAdr. Example: with an active device at address 5 and
    // UseAddress0 off, the question names 5.
    const int a = doc_.state().activeDevice;
    int address = lctx_.TargetDevAdr.load();
    if (lctx_.UseAddress0) address = 0;
    else if (a >= 0 && a < doc_.deviceCount()) address = doc_.device(a).cfg.deviceConf.cVexoAdr;
    if (dialogs_.Show(DialogKind::YesNo, Fmt(kContrastAsk, lang(), address)) != DialogAnswer::Yes) return;
    // The captured address is used even though StartDeviceCommand resets TargetDevAdr, so the
    // device named in the question is the one addressed. The body always reports success.
    StartDeviceCommand(Cmd::DisplayContrast, [this, address](DeviceCommands&) {
        return runner_->Run([address](TransferEnv& env, Progress*) {
            env.link.DisplayContrastStandard(address);
            return true;
        });
    });
}

// The external programs lie beside this one and run on their own.
void MainWindow::StartBesideProgram(const char* name) {
    const QString folder = QCoreApplication::applicationDirPath();
    // For name n the program is <application folder>/n, started with that folder as its working
    // directory. A failed start shows an error naming n.
    const QString program = folder + QLatin1Char('/') + QString::fromLatin1(name);
    if (!QProcess::startDetached(program, {}, folder)) dialogs_.Error(Fmt(kErr2059, lang(), name));
}

// Returns true whenever findings exist, so a caller about to write stops whether or not the user
// goes to the page. With onlyActive and no valid active device nothing is checked, and the result
// is false.
bool MainWindow::OfferDataFindings(const Text& message, bool onlyActive) {
    static constexpr Text kOpenPage{"Seite \"%s\" von Gerät %d jetzt öffnen?", "Open the page \"%s\" of device %d now?"};
    const int active = doc_.state().activeDevice;
    std::vector<DataFinding> findings;
    if (!onlyActive) findings = FindDataProblems(doc_.state().devices, lang());
    else if (active >= 0 && active < doc_.deviceCount()) findings = FindDataProblems(doc_.device(active), active, lang());
    if (findings.empty()) return false;
    const DataFinding& first = findings.front();
    // The question is the message with the findings described, then a blank line, then an offer to
    // open the first finding's page. The device number is shown 1-based, so index 0 appears as
    // device 1.
    const std::string question = Fmt(message, lang(), DescribeFindings(findings, lang())) + "\r\n\r\n" +
                                 Fmt(kOpenPage, lang(), TreeLabel(first.page).in(lang()), first.deviceIndex + 1);
    if (dialogs_.Show(DialogKind::YesNo, question) == DialogAnswer::Yes)
        if (QTreeWidgetItem* page = tree_->PageNode(first.deviceIndex, first.page)) tree_->setCurrentItem(page);
    return true;
}

void MainWindow::Connect() {
    // The result is shared between the job body and the after callback, which runs later on the
    // GUI thread. It starts as CmdError, and only CmdAck or CmdDataOk count as connected.
    auto result = std::make_shared<TCmdResult>(CmdError);
    StartDeviceCommand(
        Cmd::Connect,
        [this, result](DeviceCommands&) {
            *result = runner_->MakeConnection();
            return *result == CmdAck || *result == CmdDataOk;
        },
        [this, result](const CommandOutcome&) {
            if (*result != CmdAck && *result != CmdDataOk) dialogs_.Error(Fmt(kErr2055, lang(), setup_.portName));
        });
}

void MainWindow::ApplyPortSettings() {
    PortDialog dialog(this);
    portDialog_ = &dialog;
    dialog.SetLanguage(lang());
    // The dialog gets the answering port only while the port state is connected; otherwise it gets
    // an empty name.
    dialog.SetAnsweringPort(portState_ == tPrtConnected ? setup_.portName : std::string(), lctx_.ConnectedDevAdr);
    const std::optional<InterfaceSettings> chosen = dialog.Ask(setup_.port);
    // A cancelled dialog changes nothing. A chosen setting updates the window's settings and
    // status bar before the worker applies it.
    if (!chosen) return;
    setup_.port = *chosen;
    setup_.portName = chosen->ComPort;
    status_->SetPortName(setup_.portName);
    // The port belongs to the worker: the new settings are a job of their own.
    worker_->Post([s = *chosen](TransferEnv& env, std::stop_token) {
        env.link.SetPortName(s.ComPort);
        env.link.MaxFlashSpeed = s.MaxFlashSpeed;
        env.link.Log().SetActive(s.ComLogActive);
        // The port state is evaluated last, after the name, flash speed and log state are set.
        env.link.EvaluatePortState();
    }, LinkWorker::WhenBusy::Queue);
}

// Which firmware command runs: the flash question steers to the safer update, the emergency flash warns.
std::optional<Cmd> MainWindow::AskFirmwareCommand(Cmd c) {
    // Yes turns the flash question into the firmware update, No keeps the flash, and anything else
    // cancels. The emergency flash needs a Yes, and any other command passes through unchanged.
    if (c == Cmd::FlashQuestion) {
        switch (dialogs_.Show(DialogKind::YesNoCancel, kFlashQuestion.in(lang()))) {
            case DialogAnswer::Yes: return Cmd::UpdateFirmware;
            case DialogAnswer::No: return Cmd::FlashQuestion;
            default: return std::nullopt;
        }
    }
    if (c == Cmd::FlashEmergency && dialogs_.Show(DialogKind::YesNo, kIdFirmwareAsk.in(lang())) != DialogAnswer::Yes)
        return std::nullopt;
    return c;
}

// The file is checked before anything goes to the device: a short or damaged file is never flashed unseen.
bool MainWindow::AcceptFirmwareFile(const std::string& path, const FirmwareBytes& bytes) {
    // Complete files pass and an unusual size is left to the user. Every other verdict is refused
    // with an error naming the path and size.
    const FirmwareFileVerdict verdict = JudgeFirmwareFile(bytes);
    if (verdict == FirmwareFileVerdict::Complete) return true;
    if (verdict == FirmwareFileVerdict::UnusualSize)
        return dialogs_.Show(DialogKind::YesNo, FirmwareSizeQuestion(path, bytes.size(), lang())) == DialogAnswer::Yes;
    dialogs_.Error(FirmwareFileRefusal(verdict, path, bytes.size(), lang()));
    return false;
}

void MainWindow::FirmwareCommand(Cmd asked) {
    const std::optional<Cmd> chosen = AskFirmwareCommand(asked);
    if (!chosen) return;
    const Cmd c = *chosen;
    if (!PrepareFirmwareTarget(lctx_, post_, dialogs_)) return;
    // Everything but UpdateFirmware flashes, so both FlashQuestion after a No and FlashEmergency
    // take the flash path and prepare flash options.
    const bool flash = c != Cmd::UpdateFirmware;
    std::string path;
    if (c == Cmd::FlashEmergency) {
        // The emergency flash takes a fixed data file and shows no file dialog.
        path = services_.DataFile(kIdFirmwareFile);
    } else {
        QStringList filters;
        for (const FileFilter& f : FirmwareFileFilters())
            filters << QStringLiteral("%1 (%2)").arg(FromCore(f.name), FromCore(f.patterns.empty() ? "" : f.patterns.front()));
        // The filter index is 1-based. QStringList::value gives an empty string when index minus
        // one is out of range, so 0 preselects no filter. Example: index 2 preselects the second
        // filter.
        QString selected = filters.value(FirmwareFilterIndex(doc_.state().activeDevice >= 0 ? &doc_.device(doc_.state().activeDevice) : nullptr) - 1);
        const QString file = QFileDialog::getOpenFileName(
            this, FromCore((flash ? kFlashTitle : kFirmwareTitle).in(lang())),
            QString::fromStdString(setup_.settings.pathFirmware), filters.join(QStringLiteral(";;")), &selected);
        if (file.isEmpty()) return;
        path = file.toStdString();
        setup_.settings.pathFirmware = std::filesystem::path(path).parent_path().string();
    }
    FirmwareBytes bytes;
    if (!ReadFileBytes(path, bytes)) {
        dialogs_.Error(Fmt(c == Cmd::FlashEmergency ? fwtext::kErr9170 : kErr9173, lang(), path));
        return;
    }
    if (!AcceptFirmwareFile(path, bytes)) return;
    // The ID code and the standard parameters go along, as the command line sends them.
    FlashOptions options;
    if (flash) {
        FlashPreparation prepared = PrepareFlash(bytes, services_, lang());
        if (!prepared.ok()) {
            dialogs_.Error(prepared.error);
            return;
        }
        options = std::move(prepared.options);
    }
    // The bytes move into one shared, read-only buffer that every copy of the job lambda points
    // to.
    auto file = std::make_shared<const FirmwareBytes>(std::move(bytes));
    // The target is the one PrepareFirmwareTarget settled on: the device on the cable.
    commands_->Start(c, [path, file, options, cat = setup_.catalogue, flash, checkHeader = c != Cmd::FlashEmergency](DeviceCommands& d) {
        if (!flash) return d.UpdateFirmware(path, *file, *cat);
        return d.FlashFirmware(path, *file, options, *cat, checkHeader);
    });
}

}  // namespace qx::ui
