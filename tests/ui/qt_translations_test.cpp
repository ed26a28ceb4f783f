// Qt's own texts (the standard buttons of every message box, the file and colour dialogs) speak the
// program's language in both window programs and follow a switch of it.
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "monitor/monitor_window.h"
#include "settings/temp_dir.h"
#include "shell/main_window.h"

namespace qx::ui {
namespace {

// The captions a message box made now would show on Yes, No and Cancel.
QStringList StandardButtons() {
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    return {box.button(QDialogButtonBox::Yes)->text(), box.button(QDialogButtonBox::No)->text(),
            box.button(QDialogButtonBox::Cancel)->text()};
}

const QStringList kGerman{QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")};
const QStringList kEnglish{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")};

TEST(QtTranslations, TheConfigurationProgramsStandardButtonsFollowItsLanguage) {
    test::TempDir dir;
    ShellSetup s;
    s.dataFolder = dir.Slash();
    s.settings.languageId = kLangIdGerman;
    s.portName = s.port.ComPort = (dir / "no-port").string();
    MainWindow w(std::move(s));
    EXPECT_EQ(StandardButtons(), kGerman);
    w.SetLanguageId(kLangIdEnglish);
    EXPECT_EQ(StandardButtons(), kEnglish);
    w.SetLanguageId(kLangIdGerman);
    EXPECT_EQ(StandardButtons(), kGerman);
}

TEST(QtTranslations, TheLineMonitorsStandardButtonsFollowItsLanguage) {
    test::TempDir dir;
    MonitorWindow::Setup s;
    s.dataFolder = dir.Slash();
    s.lang = Lang::De;
    s.lister = [] { return std::vector<SerialPortInfo>{}; };
    MonitorWindow w(std::move(s));
    EXPECT_EQ(StandardButtons(), kGerman);
    w.SetLanguage(Lang::En);
    EXPECT_EQ(StandardButtons(), kEnglish);
}

}  // namespace
}  // namespace qx::ui
