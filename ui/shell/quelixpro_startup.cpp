// Start-up and shut-down of the configuration program.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "common/qt_seams.h"
#include "common/qt_translations.h"
#include "model/data_folder.h"
#include "model/message_code.h"
#include "model/program_messages.h"
#include "model/settings_document.h"
#include "model/settings_file.h"
#include "model/version_info.h"
#include "shell/main_window.h"
#include "shell/shell_texts.h"
#include "shell/window_placement.h"

namespace qx::ui {

using namespace shelltext;

namespace {

// What the program reads before its window exists; nothing when there is no usable data folder.
std::optional<ShellSetup> ReadSetup(QWidget* messages) {
    const std::string program = ProgramFolder(), user = UserDataFolder();
    const auto choice = SettleDataFolder(program, user);
    SettingsFile file;
    ShellSetup s;
    const Lang early = DefaultLanguage(program, user);
    UseQtTranslations(early);
    if (!choice) {
        GuiDialogs(messages).Error(DataFolderError(early, program, user));
        return std::nullopt;
    }
    s.dataFolder = WithSlash(choice->folder);
    for (const std::string& failed : CreateDataSubfolders(s.dataFolder))
        GuiDialogs(messages).Error(Fmt(kCannotCreateDir, early, failed));
    s.settingsPath = SettingsFilePath(s.dataFolder);
    file.Load(s.settingsPath);
    s.settings = ReadAppSettings(file, s.dataFolder);
    s.port = LoadInterfaceSettings(file);
    s.portName = s.port.ComPort;
    const Lang lang = LangOfId(s.settings.languageId);
    ReadSettingsDocument(SettingsDocumentPath(s.dataFolder), s.geometry, s.recent);
    SilentDialogs quiet;
    s.catalogue = AppServices(s.dataFolder).Catalogue(quiet, lang);
    return s;
}

void WriteSettings(const ShellSetup& s) {
    SettingsFile file;
    file.Load(s.settingsPath);
    WriteAppSettings(file, s.settings);
    SaveInterfaceSettings(file, s.port);
    file.Save(s.settingsPath);
}

}  // namespace

void MainWindow::OpenStartParameters(const QStringList& args) {
    for (const QString& a : args) {
        WriteLogEntry("I " + Fmt(kInf2045, lang(), a.toStdString()));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(a.toStdString(), ec)) continue;
        AddRecent(a.toStdString());
        ShowStartPage(false);
        OpenProject(a.toStdString());
    }
}

std::unique_ptr<MainWindow> OpenMainWindow(const ShellSetup& setup, const QStringList& projects) {
    const TLblData& version = ProgramVersionInfo();
    auto w = std::make_unique<MainWindow>(setup);
    const QScreen* screen = QGuiApplication::primaryScreen();
    PlaceWindow(*w, setup.geometry, screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800));
    w->WriteLogEntry("I " + Fmt(kInf2001, w->lang(), "QuelixPro", version.LblDateiVersion, version.LblVersionDate));
    w->WriteLogEntry("I " + Fmt(kInf2044, w->lang(), setup.dataFolder));
    w->show();
    w->ShowStartPage(true);
    w->OpenStartParameters(projects);
    return w;
}

int RunQuelixPro(QApplication& app) {
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Serial port for this run (default: the settings')"),
                                  QStringLiteral("path"));
    const QCommandLineOption quit(QStringLiteral("quit-after-start"),
                                  QStringLiteral("Close again once the window is shown (start-up measurements)"));
    args.addOptions({port, quit});
    args.addPositionalArgument(QStringLiteral("projects"), QStringLiteral("Project files to open"));
    args.process(app);
    QWidget messages;
    std::optional<ShellSetup> setup = ReadSetup(&messages);
    if (!setup) return 1;
    if (args.isSet(port)) setup->portName = setup->port.ComPort = args.value(port).toStdString();
    std::unique_ptr<MainWindow> w = OpenMainWindow(*setup, args.positionalArguments());
    if (args.isSet(quit)) QTimer::singleShot(0, w.get(), &QWidget::close);
    const int rc = app.exec();
    WriteSettings(w->setup());
    return rc;
}

}  // namespace qx::ui
