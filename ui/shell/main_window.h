#pragma once
// The configuration program's main window: ribbon, project tree, data area, log pane and status bar
// over the open project, the link worker and the device commands.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <optional>

#include "commands/device_commands.h"
#include "common/editor_page.h"
#include "common/qt_seams.h"
#include "link/interface_settings.h"
#include "link/link_worker.h"
#include "link/port_monitor.h"
#include "link/port_dialog.h"
#include "model/app_services.h"
#include "model/app_settings.h"
#include "model/log_file.h"
#include "model/project_document.h"
#include "model/recent_projects.h"
#include "model/system_catalogue.h"
#include "model/window_geometry.h"
#include "shell/device_command_host.h"
#include "shell/ribbon.h"

namespace qx::ui {

class DisplayPreview;
class LogPane;
class PortDialog;
class TextImportFlow;
class StatusPanels;
class ProgressDialog;
class ProjectTree;
class StartPage;

// What the program found at start: where its data lives and what the settings say.
struct ShellSetup {
    std::string dataFolder;
    std::string settingsPath;
    AppSettings settings;
    WindowGeometry geometry;
    RecentProjects recent;
    std::shared_ptr<const SystemCatalogue> catalogue;
    std::string portName;
    InterfaceSettings port;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ShellSetup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // InitTexte: every caption of the window and its parts in the language of the settings.
    void ApplyLanguage();
    void OpenProject(const std::string& path);
    // Command-line parameters: logged, and an existing file is opened.
    void OpenStartParameters(const QStringList& args);
    // The start page (the file menu) in front, or the project.
    void ShowStartPage(bool visible);

    ProjectDocument& document() { return doc_; }
    PostQueue& posts() { return post_; }
    void SetLanguageId(int id) {
        setup_.settings.languageId = id;
        ApplyLanguage();
    }
    LinkContext& linkContext() { return lctx_; }
    GuiDialogs& dialogs() { return dialogs_; }
    Ribbon& ribbon() { return *ribbon_; }
    LogPane& logPane() { return *log_; }
    StatusPanels& statusPanels() { return *status_; }
    const ShellSetup& setup() const { return setup_; }
    Lang lang() const { return LangOfId(setup_.settings.languageId); }
    // Runs one command of the ribbon, as its button does.
    void Run(Cmd c);
    // Handles everything posted so far (the pump does so on its own; tests call it to wait for nothing).
    void DrainPosts() { pump_->Drain(); }
    // WriteLogEntry: stamped into the log file and the pane, unfiltered.
    void WriteLogEntry(const std::string& line);
    // The editor page in the data area, nullptr while the information list shows.
    EditorPage* shownPage() const { return shown_; }
    // Stores the shown page's edits into the document; false when the page refused them.
    bool StoreShownPage();

    DeviceCommandHost& deviceCommands() { return *commands_; }
    ProgressDialog& progressDialog() { return *progress_; }

    // The preview strip below the message-text page.
    DisplayPreview& previewStrip() { return *preview_; }
    QMenu& treeMenu() { return *popup_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildLayout();
    void BuildLink();
    void HandlePosted(const Posted& p);
    void HandleCommandEvent(WindowEvent event);
    void SetMenuItemsEnable(int kind, int level);
    void EnableProjectCommands();
    void DocumentChanged();
    // The first node selection after the start compares the device clock with the PC's.
    void CheckClockOnce();
    void UpdateCaption();
    void ShowInformation(int kind, int deviceIndex);
    void ShowPage(int kind, int deviceIndex);
    void BuildWatches();
    void BuildContextMenu();
    void BuildShortcuts();
    void DeleteSelectedDevice();
    void RelabelContextMenu(Lang l);
    void ApplyEditControls();
    void FocusChanged(QWidget* old, QWidget* now);
    EditorPage* PageOf(int kind);

    // File commands; false when the user cancelled.
    bool HandleDataChange();
    bool HandleFileSave();
    bool SaveAs();
    bool StoreProject(const std::string& path, bool askOverwrite);
    void OpenWithDialog();
    void CloseProject();
    // An empty project, without the question about a changed one.
    void ClearProject();
    void NewFromTemplate(int index);
    // The project of template `index` (from the start page's list) as a new, unsaved project; false
    // after ERR when its file is missing. Asks nothing about the project it replaces.
    bool OpenTemplate(int index);
    void ShowOptions();
    void ConnectStartPage();
    void OpenHelp(const QString& address);
    // There is one help place; the topic goes along as its anchor.
    void OpenHelpTopic(int context);
    void AddRecent(const std::string& path);
    void SaveWindowState();

    // Device commands: one job each; only they and the pages' editing are off while one runs.
    static std::optional<DeviceCommandJobs::Body> DeviceCommandBody(Cmd c);
    bool StartDeviceCommand(Cmd c, DeviceCommandJobs::Body body, DeviceCommandHost::After after = {});
    void LockForCommand(bool running);
    void CommandApplied(Cmd c, const CommandOutcome& outcome);
    // After a read the project is the devices': it gets a name of its own instead of the open file's.
    void NameAfterRead(Cmd c, const CommandOutcome& outcome);
    void Connect();
    // Lists the pages that hold what a write refuses (`message` takes the list) and offers to open the
    // first of them; false when nothing is found. `onlyActive`: the active device's pages only.
    bool OfferDataFindings(const Text& message, bool onlyActive);
    void DisplayContrast();
    void StartBesideProgram(const char* name);
    bool OpenToolWindow(Cmd c);
    void ReadDeviceId();
    void ImportTexts();
    void RelabelToolWindows(Lang l);
    void ShowTextCounts();
    void FirmwareCommand(Cmd asked);
    std::optional<Cmd> AskFirmwareCommand(Cmd c);
    bool AcceptFirmwareFile(const std::string& path, const FirmwareBytes& bytes);
    void ApplyPortSettings();

    ShellSetup setup_;
    AppServices services_;
    ProjectDocument doc_;
    LinkContext lctx_;
    PostQueue post_;
    GuiDialogs dialogs_;
    GuiExecutor executor_;
    TLogFile logFile_;
    std::unique_ptr<LinkWorker> worker_;
    std::unique_ptr<OperationRunner> runner_;
    DeviceCommandHost* commands_ = nullptr;
    std::unique_ptr<PostPump> pump_;

    Ribbon* ribbon_ = nullptr;
    QToolButton* fileButton_ = nullptr;
    ProjectTree* tree_ = nullptr;
    QStackedWidget* dataArea_ = nullptr;
    QLabel* caption_ = nullptr;
    QTreeWidget* info_ = nullptr;
    StartPage* startPage_ = nullptr;
    QStackedWidget* central_ = nullptr;
    LogPane* log_ = nullptr;
    QWidget* logArea_ = nullptr;
    StatusPanels* status_ = nullptr;
    ProgressDialog* progress_ = nullptr;
    bool showLog_ = true;
    std::pair<int, int> lastSelection_{0, 0};  // kind and level of the node last selected
    PageContext pageCtx_;
    std::map<int, EditorPage*> pages_;  // one page per node kind, made when first shown
    EditorPage* shown_ = nullptr;
    DisplayPreview* preview_ = nullptr;
    QVBoxLayout* previewSlot_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* actNew_ = nullptr;
    QAction* actEdit_ = nullptr;
    QAction* actDel_ = nullptr;
    QPointer<PortDialog> portDialog_;
    TextImportFlow* importFlow_ = nullptr;
    std::string nameFromRead_;  // the file name the last read proposed, until the project is saved
    TPortState portState_ = tPrtUnknown;  // as the link reported it last
    std::unique_ptr<PortMonitor> monitor_;
    int docObserver_ = 0;
    bool runRtcCheck_ = true;  // RunRtcCheck
};

// The window as the program opens it: inside the screen, the start lines logged, shown with the start
// page, the given project files opened.
std::unique_ptr<MainWindow> OpenMainWindow(const ShellSetup& setup, const QStringList& projects);
// Start-up, the window and shut-down; the program's exit code.
int RunQuelixPro(QApplication& app);

}  // namespace qx::ui
