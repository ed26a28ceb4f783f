// Start-up of the line monitor: data folder, language, the window and the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "common/qt_translations.h"
#include "model/app_settings.h"
#include "model/data_folder.h"
#include "monitor/monitor_window.h"

namespace qx::ui {

// Parses the command line, settles the data folder, opens the monitor window and returns the event
// loop's exit code, or 1 when no data folder can be settled.
int RunTarnwick(QApplication& app) {
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption quit(QStringLiteral("quit-after-start"),
                                  QStringLiteral("Close again once the window is shown (start-up checks)"));
    args.addOption(quit);
    args.process(app);

    const std::string program = ProgramFolder(), user = UserDataFolder();
    const Lang lang = DefaultLanguage(program, user);
    UseQtTranslations(lang);
    const auto folder = SettleDataFolder(program, user);
    // Without a data folder no window opens: the error box gets a temporary parent widget, and the
    // program ends with 1 before the event loop starts.
    if (!folder) {
        QWidget messages;
        GuiDialogs(&messages).Error(DataFolderError(lang, program, user));
        return 1;
    }
    MonitorWindow::Setup setup;
    setup.dataFolder = WithSlash(folder->folder);
    setup.lang = lang;
    MonitorWindow w(std::move(setup));
    w.show();
    // A zero timeout fires once the event loop runs, so the window is shown and then closed, and
    // exec returns.
    if (args.isSet(quit)) QTimer::singleShot(0, &w, &QWidget::close);
    return app.exec();
}

}  // namespace qx::ui
