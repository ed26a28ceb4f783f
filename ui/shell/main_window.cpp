#include "shell/main_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "link/device_link.h"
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

MainWindow::MainWindow(ShellSetup setup, QWidget* parent)
    : QMainWindow(parent),
      setup_(std::move(setup)),
      services_(setup_.dataFolder),
      dialogs_(this),
      executor_(this),
      pageCtx_{doc_, dialogs_, post_, setup_.settings, setup_.catalogue, setup_.dataFolder, [this] { return lang(); }} {
    setObjectName(QStringLiteral("Form_QuelixPro"));
    lctx_.lang = lang();
    logFile_.SetPath(setup_.dataFolder + "LOG");
    logFile_.SetFileName("QuelixPro");
    logFile_.SetFileExt(".LOG");
    logFile_.SetOptions(TLogOption::opDate | TLogOption::opms);
    BuildLayout();
    BuildLink();
    BuildWatches();
    ApplyLanguage();
    ApplyEditControls();
}

MainWindow::~MainWindow() {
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
    connect(tree_, &ProjectTree::nodeSelected, this, [this](int kind, int level, int device) {
        SetMenuItemsEnable(kind, level);
        ShowPage(kind, device);
    });
    tree_->SetLeavePageHook([this](const TTreeNodeData& left) {
        return !shown_ || shown_->deviceIndex() != left.deviceIndex || StoreShownPage();
    });
    connect(tree_, &ProjectTree::shownPageSaveRequested, this, [this] { StoreShownPage(); });

    caption_ = new QLabel;
    caption_->setObjectName(QStringLiteral("pnl_MainCaption"));
    caption_->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px;"));
    info_ = new QTreeWidget;
    info_->setObjectName(QStringLiteral("lv_Main"));
    info_->setRootIsDecorated(false);
    info_->setColumnCount(2);
    dataArea_ = new QStackedWidget;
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
    vertical->setStretchFactor(0, 3);
    main->setMinimumHeight(100);

    startPage_ = new StartPage(services_);
    central_ = new QStackedWidget;
    central_->addWidget(vertical);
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
    // The window keeps handling its events while an operation runs: repaints, Cancel, questions.
    runner_->SetWait([](const std::function<bool()>& done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        poll.start(5);
        if (!done()) loop.exec();
    });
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
    worker_->Post([](TransferEnv& env, std::stop_token) { env.link.EvaluatePortState(); }, LinkWorker::WhenBusy::Queue);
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
    info_->setHeaderLabels({FromCore(kInfoColumns[0].in(l)), FromCore(kInfoColumns[1].in(l))});
    for (auto& [kind, page] : pages_) page->Relabel(l);
    RelabelContextMenu(l);
    RelabelToolWindows(l);
    preview_->SetLanguage(l);
    status_->SetTypingMode(OverwriteMode(), l);
    if (auto* help = findChild<QToolButton*>(QStringLiteral("btn_Help"))) help->setToolTip(FromCore(kAboutButton.in(l)));
    if (shown_) caption_->setText(shown_->Caption(l));
    SetMenuItemsEnable(lastSelection_.first, lastSelection_.second);
    UpdateCaption();
}

void MainWindow::UpdateCaption() {
    setWindowTitle(QString::fromStdString(doc_.fileName()) + QStringLiteral(" - QuelixPro "));
}

void MainWindow::WriteLogEntry(const std::string& line) {
    const std::string stamped = StampLogLine(line, SystemClock::Instance().Local());
    logFile_.WriteLog(stamped, TimeStampTyp::LogNoBlk);
    log_->Add(stamped);
}

void MainWindow::HandlePosted(const Posted& p) {
    switch (p.kind) {
        case PostKind::LogLine:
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
                          LinkWorker::WhenBusy::Ignore);
            break;
        case WindowEventKind::PortState: {
            const auto state = static_cast<TPortState>(event.value);
            // The port was known before: after a device did not answer, "found" would read as a success.
            const bool knownBefore = state == tPrtExist && portState_ != tPrtUnknown && portState_ != tPrtNotExist;
            portState_ = state;
            const std::string line = status_->SetPortState(state, setup_.portName, lctx_.ConnectedDevAdr, lang());
            if (!line.empty() && !knownBefore) WriteLogEntry(line);
            break;
        }
        case WindowEventKind::TypingMode: status_->SetTypingMode(event.value != 0, lang()); break;
        case WindowEventKind::TextCounts: ShowTextCounts(); break;
        case WindowEventKind::TextFormat: status_->SetTextFormat(event.value, false, lang()); break;
        default: tree_->HandleCommandEvent(event); break;
    }
}

void MainWindow::SetMenuItemsEnable(int kind, int level) {
    lastSelection_ = {kind, level};
    const TDeviceData* active = doc_.state().activeDevice >= 0 ? &doc_.device(doc_.state().activeDevice) : nullptr;
    const QString name = active ? FromCore(active->cfg.deviceInfo.DeviceName.str()) : QString();
    const bool device = level >= 2 && active;
    // The selected device is the target (a running command keeps the one it started with); the text
    // commands then follow whether that is the device on the cable.
    if (device && !(commands_ && commands_->Running())) lctx_.TargetDevAdr = active->cfg.deviceConf.cVexoAdr;
    const bool texts = kind == tFatTexte && lctx_.TargetDevAdr == lctx_.ConnectedDevAdr;
    const auto caption = [&](Cmd c, bool on) {
        QAction* a = ribbon_->action(c);
        a->setEnabled(on);
        const QString base = a->text().section(QLatin1Char('\n'), 0, 0).trimmed() + QLatin1Char(' ');
        a->setText(on ? base + QLatin1Char('\n') + name : base);
    };
    caption(Cmd::ReadTexts, texts);
    caption(Cmd::WriteTexts, texts);
    caption(Cmd::ReadDevice, device);
    caption(Cmd::WriteDevice, device);
    ribbon_->action(Cmd::ImportFile)->setEnabled(kind == tFatTexte);
    status_->SetTextFormat(device ? active->cfg.msgConf.cTxtformat : 0, true, lang());
}

EditorPage* MainWindow::PageOf(int kind) {
    if (auto it = pages_.find(kind); it != pages_.end()) return it->second;
    EditorPage* page = CreatePage(static_cast<TreeDataType>(kind), pageCtx_);
    if (!page) return nullptr;
    page->Relabel(lang());
    dataArea_->addWidget(FramePage(page));
    connect(page, &EditorPage::pageValueChanged, this, [this, page](int pageKind, int value) {
        if (QTreeWidgetItem* node = tree_->DeviceNode(page->deviceIndex()))
            tree_->UpdatePageNode(node, static_cast<TreeDataType>(pageKind), value);
    });
    // There is one help place; the topic goes along as its anchor.
    connect(page, &EditorPage::helpRequested, this, [this](int context) {
        OpenHelp(QString::fromUtf8(kMakerHomePage) + QStringLiteral("#help-%1").arg(context));
    });
    pages_.emplace(kind, page);
    return page;
}

void MainWindow::ShowPage(int kind, int deviceIndex) {
    EditorPage* page = PageOf(kind);
    if (!page) {
        shown_ = nullptr;
        ShowInformation(deviceIndex);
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
    const auto* texts = dynamic_cast<const MessageTextsPage*>(shown_);
    if (!texts || texts->deviceIndex() < 0 || texts->deviceIndex() >= doc_.deviceCount()) return;
    const TextCounters c = texts->Counters();
    const int capacity = MaxMsgOfFormat(doc_.device(texts->deviceIndex()).cfg.msgConf.cTxtformat);
    status_->SetCounts(QString::number(c.rows), c.rows, capacity, lang());
}

bool MainWindow::StoreShownPage() {
    if (!shown_) return true;
    const int device = shown_->deviceIndex();
    if (device >= doc_.deviceCount()) return true;  // the device went with a new project
    return shown_->Store();
}

// The device's information list, for nodes without an editor page.
void MainWindow::ShowInformation(int deviceIndex) {
    info_->clear();
    dataArea_->setCurrentWidget(info_);
    if (deviceIndex < 0 || deviceIndex >= doc_.deviceCount()) {
        caption_->setText(FromCore(kTreeProject.in(lang())));
        return;
    }
    const TDeviceData& d = doc_.device(deviceIndex);
    const auto& i = d.cfg.deviceInfo;
    caption_->setText(FromCore(i.DeviceName.str()));
    const std::pair<const char*, std::string> rows[] = {
        {"DeviceId", i.DeviceId.str()},
        {"Firmware", i.szFirmware.str()},
        {"Build", i.Build.str()},
        {"szDeviceName", d.cfg.deviceConf.szDeviceName.str()},
        {"cVexoAdr", std::to_string(d.cfg.deviceConf.cVexoAdr)},
        {"cVexoAnz", std::to_string(d.cfg.deviceConf.cVexoAnz)},
        {"cTxtformat", std::to_string(d.cfg.msgConf.cTxtformat)},
        {"FatTexte", std::to_string(d.FatTexte.size())},
    };
    for (const auto& [field, value] : rows)
        new QTreeWidgetItem(info_, {QString::fromLatin1(field), FromCore(Cp1252ToUtf8(value))});
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (commands_->Running()) {
        progress_->UserCancel = true;
        dialogs_.Info(kInf2078.in(lang()));
        e->ignore();
        return;
    }
    CheckBusConfiguration(doc_.state().devices, post_, dialogs_, lang());
    if (!HandleDataChange()) {
        e->ignore();
        return;
    }
    post_.PostLogLine(LogLine("DBG2031 DEBUG Form_Quelix FormClose"));
    WriteLogEntry("I " + Fmt(kInf2041, lang(), "QuelixPro"));
    SaveWindowState();
    e->accept();
}

}  // namespace qx::ui
