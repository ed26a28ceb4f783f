// The file commands of the main window with the changed-state rules.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <filesystem>

#include "common/qt_seams.h"
#include "model/device_data_findings.h"
#include "model/catalogue_lookup.h"
#include "model/file_menu.h"
#include "model/project_file_names.h"
#include "model/project_file_writer.h"
#include "model/project_loading.h"
#include "model/project_templates.h"
#include "model/settings_document.h"
#include "model/version_info.h"
#include "shell/main_window.h"
#include "shell/options_dialog.h"
#include "shell/project_tree.h"
#include "shell/shell_texts.h"
#include "shell/start_page.h"

namespace qx::ui {

using namespace shelltext;

namespace {
SettingsDocHeader ThisProgramHeader() {
    const TLblData& v = ProgramVersionInfo();
    // The header holds the program's own file path, its numeric file version and its version date.
    return {QCoreApplication::applicationFilePath().toStdString(), v.LblDateiVersionN, v.LblVersionDate};
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code form makes a failed check return false instead of throwing. A directory also
    // counts as missing.
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

void MainWindow::OpenHelp(const QString& address) {
    post_.PostLogLine("D DBG2011 DEBUG ImageTextItemHelp1ItemDblClick >" + address.toStdString() + "<");
    QDesktopServices::openUrl(QUrl(address));
}

void MainWindow::OpenHelpTopic(int context) {
    // Example: context 12 opens the home page with the anchor "#help-12".
    OpenHelp(QString::fromUtf8(kMakerHomePage) + QStringLiteral("#help-%1").arg(context));
}

void MainWindow::ConnectStartPage() {
    // The comma operator hides the start page before each command runs. For Save As, the page's
    // edits must store before SaveAs is tried.
    connect(startPage_, &StartPage::fileSave, this, [this] { ShowStartPage(false), HandleFileSave(); });
    connect(startPage_, &StartPage::fileSaveAs, this, [this] { ShowStartPage(false), StoreShownPage() && SaveAs(); });
    connect(startPage_, &StartPage::fileOpen, this, [this] { ShowStartPage(false), OpenWithDialog(); });
    connect(startPage_, &StartPage::fileClose, this, [this] { ShowStartPage(false), CloseProject(); });
    connect(startPage_, &StartPage::showOptions, this, [this] { ShowStartPage(false), ShowOptions(); });
    connect(startPage_, &StartPage::fileExit, this, &MainWindow::close);
    connect(startPage_, &StartPage::printProject, this, [this] { dialogs_.Info(kPrintMissing.in(lang())); });
    connect(startPage_, &StartPage::showHelp, this, &MainWindow::OpenHelp);
    connect(startPage_, &StartPage::newFromTemplate, this, [this](int index, const QString&) {
        ShowStartPage(false);
        NewFromTemplate(index);
    });
    connect(startPage_, &StartPage::openRecent, this, [this](const QString& path) {
        // If the change question is cancelled, the start page stays and nothing opens.
        if (!HandleDataChange()) return;
        ShowStartPage(false);
        AddRecent(path.toStdString());
        OpenProject(path.toStdString());
    });
    connect(startPage_, &StartPage::pinToggled, this, [this](const QString& path, bool pinned) {
        SetRecentPinned(setup_.recent, path.toStdString(), pinned);
    });
}

void MainWindow::ShowStartPage(bool visible) {
    if (visible) {
        // The shown page's edits count: Save must not stay grey over an edit not yet stored.
        StoreShownPage();
        startPage_->SetRecent(setup_.recent);
        startPage_->SetSaveEnabled(doc_.changed());
        startPage_->ShowRecentPage();
    }
    // Index 1 is the start page and index 0 the project view.
    central_->setCurrentIndex(visible ? 1 : 0);
}

void MainWindow::AddRecent(const std::string& path) {
    AddRecentProject(setup_.recent, FileNamePart(path), path, false, false);
    startPage_->SetRecent(setup_.recent);
}

bool MainWindow::HandleDataChange() {
    if (!StoreShownPage()) return false;
    if (!doc_.changed()) return true;
    const std::string name = ProjectFileStem(doc_.fileName());
    // Yes returns the save's result, so a cancelled Save As also stops the caller. No discards the
    // changes, and Cancel stops.
    switch (dialogs_.Show(DialogKind::YesNoCancel, Fmt(kSaveChanges, lang(), name))) {
        case DialogAnswer::Yes: return HandleFileSave();
        case DialogAnswer::No: return true;
        default: return false;
    }
}

// Returns false when the page refuses its edits or no file was written.
bool MainWindow::HandleFileSave() {
    if (!StoreShownPage()) return false;
    // A name a read gave the project is a proposal: Save asks where, so no file is replaced unseen.
    if (doc_.fileName() != nameFromRead_ && FileExists(doc_.fileName())) return StoreProject(doc_.fileName(), false);
    return SaveAs();
}

bool MainWindow::SaveAs() {
    const QString path = QFileDialog::getSaveFileName(this, FromCore(kSaveTitle.in(lang())),
                                                      QString::fromStdString(doc_.fileName()),
                                                      FromCore(kProjectFilter.in(lang())));
    if (path.isEmpty()) return false;
    std::string file = path.toStdString();
    // Example: "plant" becomes "plant.qpf", while "plant.old" keeps its extension.
    if (std::filesystem::path(file).extension().empty()) file += ".qpf";
    if (!StoreProject(file, true)) return false;
    AddRecent(file);
    // The project page shows the file name it is now saved under.
    if (shown_ && lastSelection_.first == tProject) shown_->Load(shown_->deviceIndex());
    return true;
}

bool MainWindow::StoreProject(const std::string& path, bool askOverwrite) {
    if (askOverwrite && FileExists(path) &&
        dialogs_.Show(DialogKind::YesNo, Fmt(kOverwrite, lang(), path)) != DialogAnswer::Yes)
        return false;
    // Saving never changes the document: the file name goes into a copy.
    auto copy = doc_.Clone();
    // Only the project record, creation version and devices go into the file state; every other
    // field keeps its default.
    ProjectState state;
    state.project = copy->state().project;
    state.project.Prj_File = RecordFileName(path);
    state.createVersion = copy->state().createVersion;
    state.devices = CopyDevices(copy->state().devices);
    ProjectWriterInfo info = CurrentWriterInfo();
    info.blueUserKey = setup_.settings.blueUserKey;
    std::string error;
    if (!SaveProjectFile(state, path, info, &error)) {
        dialogs_.Error(SaveErrorMessage(path, error, lang()));
        return false;
    }
    // Only after a successful write does the document take the new file name into its record and
    // count as saved.
    doc_.StoreIfChanged(state.project);
    doc_.MarkSaved(path);
    nameFromRead_.clear();
    UpdateCaption();
    // Saved as it is; the user learns now, not in the middle of a write, what a write will refuse.
    OfferDataFindings(kWrn9502, false);
    return true;
}

void MainWindow::OpenWithDialog() {
    if (!HandleDataChange()) return;
    const QString path = QFileDialog::getOpenFileName(this, FromCore(kOpenTitle.in(lang())),
                                                      QString::fromStdString(setup_.settings.pathProjects),
                                                      FromCore(kProjectFilter.in(lang())));
    if (path.isEmpty() || !HandleDataChange()) return;
    // The opened file's folder becomes the next start folder of the open dialog.
    setup_.settings.pathProjects = std::filesystem::path(path.toStdString()).parent_path().string();
    AddRecent(path.toStdString());
    OpenProject(path.toStdString());
}

void MainWindow::OpenProject(const std::string& path) {
    ProjectState state;
    state.newDeviceNames = NewDeviceNamesFor(*setup_.catalogue, lang());
    ProjectReadContext rc = CatalogueReadContext(setup_.catalogue, lang(), setup_.settings.blueUserKey);
    rc.dialogs = &dialogs_;
    rc.log = [this](const std::string& line) { post_.PostLogLine(line); };
    // The read context reports through the window's dialogs and logs through post_. The state
    // counts as loaded after the read whatever it found, and its first device, if any, becomes
    // active.
    LoadProjectFile(state, path, rc);
    state.loaded = true;
    if (!state.devices.empty()) SetActiveDevice(state, 0);
    // Reset replaces the whole document and takes path as its file name. The tree is then built
    // anew and the connected device selected.
    doc_.Reset(std::move(state), path);
    tree_->BuildProjectTree();
    tree_->SelectConnectedDevice();
    UpdateCaption();
}

void MainWindow::CloseProject() {
    if (HandleDataChange()) ClearProject();
}

void MainWindow::ClearProject() {
    const std::string name = doc_.fileName();
    // The project empties but the file name stays.
    doc_.Reset(ProjectState{}, name);
    tree_->Clear();
    ShowInformation(tUnknown, -1);
}

void MainWindow::NewFromTemplate(int index) {
    if (HandleDataChange()) OpenTemplate(index);
}

bool MainWindow::OpenTemplate(int index) {
    const QString path = startPage_->TemplatePath(index);
    // An empty template path or a file not on disk stops with an error naming the path.
    if (path.isEmpty() || !FileExists(path.toStdString())) {
        dialogs_.Error(Fmt(kTemplateMissing, lang(), path.toStdString()));
        return false;
    }
    OpenProject(path.toStdString());
    const std::string fresh = DefaultProjectFileName(setup_.settings.pathProjects);
    // MarkSaved moves the document off the template's path to a fresh default name in the projects
    // folder.
    doc_.MarkSaved(fresh);
    // A new project counts as changed until it is saved under its own name.
    doc_.StoreIfChanged([&] {
        TProjectRec p = doc_.state().project;
        p.Prj_File = RecordFileName(fresh);
        return p;
    }());
    UpdateCaption();
    return true;
}

void MainWindow::ShowOptions() {
    OptionsDialog options(setup_.settings.languageId, setup_.settings.logLevel, showLog_, this);
    // Only an accepted dialog changes the log visibility, log level and language id. The language
    // is applied in either case.
    if (options.exec() == QDialog::Accepted) {
        showLog_ = options.ShowLog();
        logArea_->setVisible(showLog_);
        setup_.settings.logLevel = options.LogLevel();
        setup_.settings.languageId = options.LanguageId();
    }
    ApplyLanguage();
}

void MainWindow::SaveWindowState() {
    // The window's position and size, the tree width and the log area height go into the settings
    // document, together with the recent list and the language.
    setup_.geometry.left = x();
    setup_.geometry.top = y();
    setup_.geometry.width = width();
    setup_.geometry.height = height();
    setup_.geometry.treeWidth = tree_->width();
    setup_.geometry.panelHeight = logArea_->height();
    WriteSettingsDocument(SettingsDocumentPath(setup_.dataFolder), ThisProgramHeader(), setup_.geometry,
                          setup_.recent, lang(), nullptr);
}

}  // namespace qx::ui
