/*
 * Builds the main window's widgets and the device link with its worker, runner and command host,
 * then keeps the ribbon, tree, data area, log and status bar in step with the project document and
 * the link. Work on the link runs as jobs posted to the worker; results come back as posted items
 * that the pump hands to HandlePosted, which writes log lines or dispatches window events. A node
 * selected in the tree decides which editor page or information list the data area shows and which
 * ribbon commands are enabled. The constructor's build order matters, and the destructor removes
 * observers, the tree and the worker before the members they use.
 */
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "link/device_link.h"
#include "link/transfers/device_clock.h"
#include "link/posix_serial_port.h"
#include "model/bus_configuration.h"
#include "model/codepage.h"
#include "model/file_menu.h"
#include "model/firmware_string.h"
#include "model/log_entries.h"
#include "model/message_code.h"
#include "model/program_messages.h"
#include "model/project_backups.h"
#include "common/display_preview.h"
#include "common/qt_translations.h"
#include "common/typing_mode.h"
#include "model/version_info.h"
#include "shell/about_box.h"
#include "editors/message_texts_page.h"
#include "shell/log_pane.h"
#include "shell/page_registry.h"
#include "shell/project_tree.h"
#include "shell/shell_texts.h"
#include "shell/start_page.h"
#include "shell/status_panels.h"
#include "link/progress_dialog.h"

namespace qx::ui {

using namespace shelltext;

// setup_ is declared first among the members, so services_ and pageCtx_ read the moved-in setup_,
// not the moved-from argument. pageCtx_ reads the language through a lambda, so pages see later
// language changes.
MainWindow::MainWindow(ShellSetup setup, QWidget* parent)
    : QMainWindow(parent),
      setup_(std::move(setup)),
      services_(setup_.dataFolder),
      dialogs_(this),
      executor_(this),
      pageCtx_{doc_, dialogs_, post_, setup_.settings, setup_.catalogue, setup_.dataFolder, [this] { return lang(); }} {
    setObjectName(QStringLiteral("Form_QuelixPro"));
    lctx_.lang = lang();
    // dataFolder is put in front of "LOG" directly, with no separator added.
    logFile_.SetPath(setup_.dataFolder + "LOG");
    logFile_.SetFileName("QuelixPro");
    logFile_.SetFileExt(".LOG");
    logFile_.SetOptions(TLogOption::opDate | TLogOption::opms);
    // Order matters: BuildLink creates progress_, and ApplyLanguage relabels it and the widgets
    // made by BuildLayout, so ApplyLanguage has to run after both.
    BuildLayout();
    BuildLink();
    BuildWatches();
    BuildShortcuts();
    // Every document change refreshes the title, the Save entry and the project commands; the
    // destructor removes the observer by the returned id.
    docObserver_ = doc_.AddObserver([this](const ProjectDocument::Change&) { DocumentChanged(); });
    ApplyLanguage();
    ApplyEditControls();
}

MainWindow::~MainWindow() {
    // This runs first, so no document change during teardown can call DocumentChanged.
    doc_.RemoveObserver(docObserver_);
    qApp->removeEventFilter(this);
    // ~QWidget hides the window and so moves the focus: that signal must not reach a half-destroyed window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    dialogs_.Abort();
    // Plug events are jobs of the worker: the monitor stops first.
    monitor_.reset();
    // The tree observes the document, a member: it goes before the members do.
    delete tree_;
    tree_ = nullptr;
    // A command still running ends with the worker; its outcome is not applied any more.
    if (commands_) progress_->UserCancel = true;
    worker_.reset();
    delete commands_;
    commands_ = nullptr;
    runner_.reset();
    worker_.reset();
}

void MainWindow::BuildLayout() {
    ribbon_ = new Ribbon;
    ribbon_->ShowOptional(setup_.settings.menueOptionSpecial, setup_.settings.menueOptionDeviceId);
    ribbon_->ShowCommunicationPage();
    connect(ribbon_, &Ribbon::triggered, this, &MainWindow::Run);
    fileButton_ = new QToolButton;
    fileButton_->setObjectName(QStringLiteral("AdvBtnFileMenu"));
    fileButton_->setStyleSheet(QStringLiteral("font-weight: bold; padding: 2px 12px;"));
    // central_ index 0 is the project view. A click there brings the start page to the front, and
    // a click while the start page shows returns to the project. central_ is only created further
    // down, which works because the lambda runs on click.
    connect(fileButton_, &QToolButton::clicked, this, [this] { ShowStartPage(central_->currentIndex() == 0); });
    ribbon_->setCornerWidget(fileButton_, Qt::TopLeftCorner);
    auto* help = new QToolButton;
    help->setObjectName(QStringLiteral("btn_Help"));
    help->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    help->setAutoRaise(true);
    connect(help, &QToolButton::clicked, this, [this] {
        const TLblData& v = ProgramVersionInfo();
        AboutBox::Show(this, lang(), QString::fromStdString(v.LblDateiVersion), QString::fromStdString(v.LblVersionDate));
    });
    ribbon_->setCornerWidget(help, Qt::TopRightCorner);

    tree_ = new ProjectTree(doc_, dialogs_);
    // The tree's lines (new and deleted devices, address changes, no devices) go through the log filter.
    tree_->SetLogSink([this](const std::string& line) { post_.PostLogLine(line); });
    tree_->SetEventPoster([this](WindowEvent e) { post_.PostEvent(e); });
    connect(tree_, &ProjectTree::nodeSelected, this, [this](int kind, int level, int device) {
        SetMenuItemsEnable(kind, level);
        ShowPage(kind, device);
        // Selecting any node of a known kind triggers the one-time device clock check.
        if (kind != tUnknown) CheckClockOnce();
    });
    tree_->SetLeavePageHook([this](const TTreeNodeData& left) {
        // Leaving is allowed without storing when no page is shown or when the shown page belongs
        // to a different device than the node left; otherwise it depends on the page accepting its
        // edits. Example: the page of device 2 is shown, the node of device 2 is left, and
        // StoreShownPage returns false, so the hook returns false.
        return !shown_ || shown_->deviceIndex() != left.deviceIndex || StoreShownPage();
    });
    connect(tree_, &ProjectTree::shownPageSaveRequested, this, [this] { StoreShownPage(); });

    caption_ = new QLabel;
    caption_->setObjectName(QStringLiteral("pnl_MainCaption"));
    caption_->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px;"));
    info_ = new QTreeWidget;
    info_->setObjectName(QStringLiteral("lv_Main"));
    info_->setRootIsDecorated(false);
    info_->setColumnCount(static_cast<int>(std::size(kInfoColumns)));
    // kInfoColumnWidths is indexed up to the column count taken from kInfoColumns, so it needs at
    // least as many entries.
    for (int c = 0; c < info_->columnCount(); ++c) info_->setColumnWidth(c, kInfoColumnWidths[c]);
    dataArea_ = new QStackedWidget;
    // The information list is the stack's first widget; PageOf adds editor pages behind it as it
    // creates them.
    dataArea_->addWidget(info_);
    auto* data = new QWidget;
    data->setObjectName(QStringLiteral("pnl_DataWindow"));
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(caption_);
    dataLayout->addWidget(dataArea_, 1);
    preview_ = new DisplayPreview;
    preview_->setObjectName(QStringLiteral("pnl_PreView"));
    preview_->hide();
    previewSlot_ = new QVBoxLayout;
    previewSlot_->setContentsMargins(0, 0, 0, 0);
    previewSlot_->addWidget(preview_);
    dataLayout->addLayout(previewSlot_);
    BuildContextMenu();

    auto* main = new QSplitter(Qt::Horizontal);
    main->setObjectName(QStringLiteral("pnl_Main"));
    main->addWidget(tree_);
    main->addWidget(data);
    main->setSizes({setup_.geometry.treeWidth > 0 ? setup_.geometry.treeWidth : 260, 700});

    log_ = new LogPane;
    // Only the object name ties this label to ApplyLanguage, which finds it with findChild to set
    // its text.
    auto* logTitle = new QLabel;
    logTitle->setObjectName(QStringLiteral("logTitle"));
    logArea_ = new QWidget;
    logArea_->setObjectName(QStringLiteral("pnl_Log"));
    auto* logLayout = new QVBoxLayout(logArea_);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(logTitle);
    logLayout->addWidget(log_, 1);

    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(main);
    vertical->addWidget(logArea_);
    // Only the upper part of the splitter gets a stretch factor, so it takes the larger share when
    // the window grows.
    vertical->setStretchFactor(0, 3);
    main->setMinimumHeight(100);

    startPage_ = new StartPage(services_);
    central_ = new QStackedWidget;
    central_->addWidget(vertical);
    // Index 1 is the start page; the file button's toggle relies on these two positions.
    central_->addWidget(startPage_);

    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(ribbon_);
    topLayout->addWidget(central_, 1);
    setCentralWidget(top);
    status_ = new StatusPanels(*statusBar(), this);
    status_->SetPortName(setup_.portName);
    ConnectStartPage();
}

void MainWindow::BuildLink() {
    auto link = std::make_unique<DeviceLink>(
        [](const std::string& name) { return std::make_unique<PosixSerialPort>(name); }, lctx_, post_, dialogs_);
    link->SetPortName(setup_.portName);
    link->MaxFlashSpeed = setup_.port.MaxFlashSpeed;
    link->Log().SetActive(setup_.port.ComLogActive);
    if (setup_.catalogue)
        link->SetFirmwareDecoder([cat = setup_.catalogue, l = lang()](TDevInfoRec& i) {
            const std::string firmware = i.szFirmware.str();  // the decoder rewrites the field it reads
            DecodeFirmwareString(i, firmware, *cat, l);
        });
    worker_ = std::make_unique<LinkWorker>(std::move(link), lctx_, post_);
    progress_ = new ProgressDialog(this);
    runner_ = std::make_unique<OperationRunner>(*worker_, *progress_, executor_, dialogs_,
                                                [this](bool visible) { progress_->ShowFor(visible); });
    // Every device operation of the window is a job with a completion (no waiting on this thread);
    // Run is only called on the worker, as a step of a running command.
    runner_->SetRunWhenBusy(LinkWorker::WhenBusy::Queue);
    commands_ = new DeviceCommandHost(
        doc_, {*runner_, lctx_, dialogs_, post_},
        {[this] { return StoreShownPage(); }, [this](bool running) { LockForCommand(running); },
         [this](Cmd c, const CommandOutcome& o) { CommandApplied(c, o); }},
        this);
    // Runs on the worker; the settings it reads cannot change while a command runs (the options are locked).
    commands_->jobs().commands().SetBackup([this](const DeviceList& bus, const TProjectRec& info) {
        std::string error;
        SaveBusBackup(setup_.dataFolder, info.Prj_Name.str(), info, bus, std::chrono::system_clock::now(), lctx_.lang,
                      &error, setup_.settings.blueUserKey);
        return error;
    });
    pump_ = std::make_unique<PostPump>(post_, [this](const Posted& p) { HandlePosted(p); }, this);
    // A background job evaluates the port state once at start.
    worker_->Post([](TransferEnv& env, std::stop_token) { env.link.EvaluatePortState(); }, LinkWorker::WhenBusy::Queue,
                  LinkWorker::JobKind::Background);
}

void MainWindow::ApplyLanguage() {
    const Lang l = lang();
    lctx_.lang = l;
    UseQtTranslations(l);
    ribbon_->Relabel(l);
    tree_->Relabel(l);
    log_->Relabel(l);
    status_->Relabel(l);
    progress_->SetLanguage(l);
    startPage_->Relabel(l);
    if (auto* title = findChild<QLabel*>(QStringLiteral("logTitle"))) title->setText(FromCore(kLog.in(l)));
    fileButton_->setText(FromCore(kFile.in(l)));
    fileButton_->setAccessibleName(fileButton_->text());
    QStringList columns;
    for (const Text& c : kInfoColumns) columns << FromCore(c.in(l));
    info_->setHeaderLabels(columns);
    // The information list has no Relabel of its own, so when no page is shown it is rebuilt in
    // the new language for the last selected kind and the active device.
    if (!shown_) ShowInformation(lastSelection_.first, doc_.state().activeDevice);
    for (auto& [kind, page] : pages_) page->Relabel(l);
    RelabelContextMenu(l);
    RelabelToolWindows(l);
    preview_->SetLanguage(l);
    status_->SetTypingMode(OverwriteMode(), l);
    if (auto* help = findChild<QToolButton*>(QStringLiteral("btn_Help"))) help->setToolTip(FromCore(kAboutButton.in(l)));
    if (shown_) caption_->setText(shown_->Caption(l));
    // This must follow ribbon_->Relabel, because the command captions are rebuilt from the first
    // line of each action's current text plus the device label in the new language.
    SetMenuItemsEnable(lastSelection_.first, lastSelection_.second);
    UpdateCaption();
}

void MainWindow::UpdateCaption() {
    const QString unsaved = doc_.changed() ? QStringLiteral("*") : QString();
    // Example: a changed document named a.qpr gives "a.qpr* - QuelixPro ".
    setWindowTitle(QString::fromStdString(doc_.fileName()) + unsaved + QStringLiteral(" - QuelixPro "));
}

void MainWindow::WriteLogEntry(const std::string& line) {
    // The line is stamped once, so the file and the pane hold the same time stamp.
    const std::string stamped = StampLogLine(line, SystemClock::Instance().Local());
    logFile_.WriteLog(stamped, TimeStampTyp::LogNoBlk);
    log_->Add(stamped);
}

void MainWindow::HandlePosted(const Posted& p) {
    switch (p.kind) {
        case PostKind::LogLine:
            // Posted log lines pass the log level filter of the settings.
            if (LogLevelAllows(p.text, setup_.settings.logLevel)) WriteLogEntry(p.text);
            break;
        case PostKind::Event: HandleCommandEvent(p.event); break;
        case PostKind::PreviewText: preview_->SetText(p.text); break;
        case PostKind::PreviewCursor: preview_->SetCursorText(p.text); break;
    }
}

void MainWindow::HandleCommandEvent(WindowEvent event) {
    switch (event.kind) {
        case WindowEventKind::CheckConnection:
            worker_->Post([](TransferEnv& env, std::stop_token) { env.link.CheckConnection(); },
                          LinkWorker::WhenBusy::Ignore, LinkWorker::JobKind::Background);
            break;
        case WindowEventKind::PortState: {
            const auto state = static_cast<TPortState>(event.value);
            // The port was known before: after a device did not answer, "found" would read as a success.
            const bool knownBefore = state == tPrtExist && portState_ != tPrtUnknown && portState_ != tPrtNotExist;
            portState_ = state;
            const std::string line = status_->SetPortState(state, setup_.portName, lctx_.ConnectedDevAdr, lang());
            if (!line.empty() && !knownBefore) WriteLogEntry(line);
            // The text commands follow the device on the cable: a connection made or lost counts now.
            SetMenuItemsEnable(lastSelection_.first, lastSelection_.second);
            break;
        }
        case WindowEventKind::TypingMode: status_->SetTypingMode(event.value != 0, lang()); break;
        case WindowEventKind::TextCounts: ShowTextCounts(); break;
        case WindowEventKind::TextFormat: status_->SetTextFormat(event.value, false, lang()); break;
        default:
            // Every other kind belongs to the tree; only connection changes also refresh the
            // ribbon.
            tree_->HandleCommandEvent(event);
            if (event.kind == WindowEventKind::DeviceConnected || event.kind == WindowEventKind::ConnectionLost)
                SetMenuItemsEnable(lastSelection_.first, lastSelection_.second);
            break;
    }
}

void MainWindow::SetMenuItemsEnable(int kind, int level) {
    lastSelection_ = {kind, level};
    // A negative activeDevice means no device, which turns the device commands off.
    const TDeviceData* active = doc_.state().activeDevice >= 0 ? &doc_.device(doc_.state().activeDevice) : nullptr;
    const bool device = level >= 2 && active;
    // Devices of one type share their name: the captions say which one by its address too.
    const QString name = device ? FromCore(DeviceLabel(*active, lang())) : QString();
    // The selected device is the target (a running command keeps the one it started with); the text
    // commands then follow whether that is the device on the cable.
    if (device && !(commands_ && commands_->Running())) lctx_.TargetDevAdr = active->cfg.deviceConf.cVexoAdr;
    // Reading and writing texts needs a text node and a target address equal to the connected one.
    // For example, target 3 with the device at 5 on the cable leaves both off.
    const bool texts = kind == tFatTexte && lctx_.TargetDevAdr == lctx_.ConnectedDevAdr;
    const auto caption = [&](Cmd c, bool on) {
        QAction* a = ribbon_->action(c);
        a->setEnabled(on);
        // The base is the first caption line, so repeated calls do not pile up names: "Read\nold
        // name" becomes "Read ", and when enabled, "Read \n" followed by the current name.
        const QString base = a->text().section(QLatin1Char('\n'), 0, 0).trimmed() + QLatin1Char(' ');
        a->setText(on ? base + QLatin1Char('\n') + name : base);
    };
    caption(Cmd::ReadTexts, texts);
    caption(Cmd::WriteTexts, texts);
    caption(Cmd::ReadDevice, device);
    caption(Cmd::WriteDevice, device);
    ribbon_->action(Cmd::ImportFile)->setEnabled(kind == tFatTexte);
    ribbon_->SetDeviceLabel(name);
    ribbon_->FitButtons();
    EnableProjectCommands();
    status_->SetTextFormat(device ? active->cfg.msgConf.cTxtformat : 0, true, lang());
}

void MainWindow::CheckClockOnce() {
    if (!runRtcCheck_) return;
    // The flag is cleared before posting, so the check runs at most once per window, whatever its
    // outcome.
    runRtcCheck_ = false;
    // A job of its own behind whatever the worker does; silent when no device answers, a question when
    // the device clock is off by more than the allowed deviation.
    worker_->Post([](TransferEnv& env, std::stop_token) { DeviceClock(env).CheckDeviceRtc(); },
                  LinkWorker::WhenBusy::Queue);
}

// Writing a project needs one open: without it there is nothing to send. Reading one stays possible,
// it is how a project is made from the devices on the bus.
void MainWindow::EnableProjectCommands() {
    // An open project is taken to mean at least one top-level node in the tree.
    ribbon_->action(Cmd::WriteProject)->setEnabled(tree_->topLevelItemCount() > 0);
}

// Whatever changed in the project: the title's unsaved marker and the file menu's Save follow it.
void MainWindow::DocumentChanged() {
    UpdateCaption();
    startPage_->SetSaveEnabled(doc_.changed());
    EnableProjectCommands();
}

EditorPage* MainWindow::PageOf(int kind) {
    // Pages are made once per node kind and cached. A kind without a page returns nullptr and is
    // not cached, so CreatePage is asked again on each selection.
    if (auto it = pages_.find(kind); it != pages_.end()) return it->second;
    EditorPage* page = CreatePage(static_cast<TreeDataType>(kind), pageCtx_);
    if (!page) return nullptr;
    page->Relabel(lang());
    // The page enters the data area inside its frame; ShowPage later switches to that frame
    // through FrameOf.
    dataArea_->addWidget(FramePage(page));
    connect(page, &EditorPage::pageValueChanged, this, [this, page](int pageKind, int value) {
        // The tree node updated is that of the device the page holds when the value changes, not
        // when the page was made.
        if (QTreeWidgetItem* node = tree_->DeviceNode(page->deviceIndex()))
            tree_->UpdatePageNode(node, static_cast<TreeDataType>(pageKind), value);
    });
    connect(page, &EditorPage::helpRequested, this, &MainWindow::OpenHelpTopic);
    pages_.emplace(kind, page);
    return page;
}

void MainWindow::ShowPage(int kind, int deviceIndex) {
    EditorPage* page = PageOf(kind);
    if (!page) {
        shown_ = nullptr;
        ShowInformation(kind, deviceIndex);
        ApplyEditControls();
        return;
    }
    page->Load(deviceIndex);
    shown_ = page;
    dataArea_->setCurrentWidget(FrameOf(page));
    caption_->setText(page->Caption(lang()));
    ApplyEditControls();
}

// Panels 3 to 5 from the message-text page's counters.
void MainWindow::ShowTextCounts() {
    // Nothing happens unless the shown page is the message-text page and its device index lies
    // inside the document.
    const auto* texts = dynamic_cast<const MessageTextsPage*>(shown_);
    if (!texts || texts->deviceIndex() < 0 || texts->deviceIndex() >= doc_.deviceCount()) return;
    status_->SetCounts(texts->View(), texts->Counters(), TextCapacity(doc_.device(texts->deviceIndex()).cfg.msgConf),
                       lang());
}

bool MainWindow::StoreShownPage() {
    if (!shown_) return true;
    const int device = shown_->deviceIndex();
    if (device >= doc_.deviceCount()) return true;  // the device went with a new project
    return shown_->Store();
}

// The information list of the devices node (every device) and of a device node (that one); an empty
// tree says there is no project.
void MainWindow::ShowInformation(int kind, int deviceIndex) {
    info_->clear();
    dataArea_->setCurrentWidget(info_);
    const Lang l = lang();
    // An unknown kind or an empty tree leaves the list empty under the no-project caption.
    if (kind == tUnknown || tree_->topLevelItemCount() == 0) {
        caption_->setText(FromCore(kNoProject.in(l)));
        return;
    }
    caption_->setText(FromCore(kDeviceInformation.in(l)));
    const auto row = [this](int index) {
        // An index outside the document still gets a row, with dashes in the third and fourth
        // columns.
        if (index < 0 || index >= doc_.deviceCount()) {
            new QTreeWidgetItem(info_, {QString(), QString(), QStringLiteral("--------"), QStringLiteral("------.----")});
            return;
        }
        const TDevInfoRec& i = doc_.device(index).cfg.deviceInfo;
        QStringList cells;
        for (const str255* field : {&i.DeviceName, &i.DeviceId, &i.szFirmware, &i.Build, &i.Hersteller, &i.Zentrale})
            cells << FromCore(Cp1252ToUtf8(field->view()));
        new QTreeWidgetItem(info_, cells);
    };
    // A device node gives one row, and the devices node gives one row per child in tree order; any
    // other kind leaves the list empty under the device-information caption.
    if (kind == tDevice) return row(deviceIndex);
    if (kind != tDevices) return;
    const QTreeWidgetItem* devices = tree_->DevicesNode();
    for (int i = 0; devices && i < devices->childCount(); ++i) row(ProjectTree::NodeDataOf(devices->child(i)).deviceIndex);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // While a command runs, closing only asks it to cancel and tells the user; the window stays
    // open and has to be closed again.
    if (commands_->Running()) {
        progress_->UserCancel = true;
        dialogs_.Info(kInf2078.in(lang()));
        e->ignore();
        return;
    }
    // The bus configuration is checked before the question about unsaved changes; cancelling that
    // question keeps the window open.
    CheckBusConfiguration(doc_.state().devices, post_, dialogs_, lang());
    if (!HandleDataChange()) {
        e->ignore();
        return;
    }
    // The debug line goes through the post queue and the level filter, while the closing info line
    // goes straight into the log file and the pane.
    post_.PostLogLine(LogLine("DBG2031 DEBUG Form_Quelix FormClose"));
    WriteLogEntry("I " + Fmt(kInf2041, lang(), "QuelixPro"));
    // The window state is saved only when the close is accepted.
    SaveWindowState();
    e->accept();
}

}  // namespace qx::ui
