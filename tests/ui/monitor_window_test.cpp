// The line monitor's window against the simulated ESPA output (quelix-sim espa-peer) over a pseudo-terminal.
#include "monitor/monitor_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "monitor/espa_cfg_dialog.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

namespace fs = std::filesystem;

// ProcessUntil pumps the Qt event loop in 10 ms slices with 5 ms sleeps until done holds, and
// returns false after ms milliseconds (5000 by default) of wall-clock time; the FakeClock plays no
// part in this timeout.
template <class Pred>
bool ProcessUntil(Pred done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Reads the whole file in binary mode, so the raw bytes of the bin log come back unchanged.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own directory, named by process id and test name, which holds the settings
// file, the peer's script and link, and the logs.
class MonitorWindowTest : public ::testing::Test {
protected:
    MonitorWindowTest() {
        // Clears leftovers from an earlier run with the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~MonitorWindowTest() override {
        // The peer is killed before the directory holding its link and script is removed.
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished(5000);
        }
        fs::remove_all(dir);
    }

    // Each call replaces the whole settings file.
    void WriteSettings(const std::string& text) { std::ofstream(dir / "Tarnwick.ini") << text; }

    std::unique_ptr<MonitorWindow> Open(Lang lang = Lang::En) {
        MonitorWindow::Setup s;
        s.dataFolder = dir.string() + "/";
        s.lang = lang;
        s.clock = &clock;
        // The lister reports no serial ports, yet the port dialog test still finds the
        // pseudo-terminal link.
        s.lister = [] { return std::vector<SerialPortInfo>{}; };
        s.startFrameWaitMs = 200;
        auto w = std::make_unique<MonitorWindow>(std::move(s));
        // Every message is recorded and answered Ok, so no message box blocks a test; an empty
        // shown list means no message appeared.
        w->dialogs().SetPresenter([this](QWidget*, DialogKind, const QString& text) {
            shown.push_back(text);
            return DialogAnswer::Ok;
        });
        return w;
    }

    // The simulated device on a pseudo-terminal linked at `line`, running `script`.
    void StartPeer(const std::string& script) {
        // The peer is started with a settle time of 800 and a linger of 30000, and its merged
        // output is read by PeerSaid.
        std::ofstream(dir / "script.txt") << script;
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(QStringLiteral(QX_BINARY_DIR "/sim/quelix-sim"),
                   {"espa-peer", "--lang", "en", "--script", QString::fromStdString((dir / "script.txt").string()),
                    "--link", QString::fromStdString(line.string()), "--settle", "800", "--linger", "30000"});
        ASSERT_TRUE(peer.waitForStarted(5000));
        // Waits until the peer has created the link, then points ComPort at it, so Open must
        // follow StartPeer to pick up the port.
        ASSERT_TRUE(ProcessUntil([&] { return fs::exists(line); }));
        WriteSettings("[Interface]\nComPort=" + line.string() + "\n");
    }
    // New output is appended to everything read so far, so text read by an earlier call is still
    // found; PeerSaid("") only drains.
    bool PeerSaid(const char* text) {
        peerOut += peer.readAll();
        return peerOut.contains(text);
    }
    // Returns the first file in LOGESPA with the given extension; a missing one fails the test and
    // yields an empty string.
    std::string Log(const std::string& ext) {
        for (const auto& e : fs::directory_iterator(dir / "LOGESPA"))
            if (e.path().extension() == "." + ext) return ReadFile(e.path());
        ADD_FAILURE() << "no ." << ext << " log";
        return {};
    }

    // dir is initialised from the running test's name, and line is built from dir, so both are set
    // before the constructor body runs.
    fs::path dir = fs::temp_directory_path() / ("qx-monitor-ui-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path line = dir / "line";
    FakeClock clock;
    QProcess peer;
    QByteArray peerOut;
    QStringList shown;
};

TEST_F(MonitorWindowTest, AnswersACallShowsItInTheViewsAndLogsAndTracksTheLineStatus) {
    // The script sends a poll, a call, a block with a bad check character, a second call, a
    // 4-second pause and another poll.
    StartPeer("poll\ncall 1=123 2=Feuer\ncorrupt-bcc\ncall 1=456 2=St\xC3\xB6rung\nwait 4000\npoll\n");
    auto w = Open();
    w->show();
    w->findChild<QAction*>("act_Start")->trigger();
    // While listening, Start and the port settings are disabled.
    EXPECT_FALSE(w->findChild<QAction*>("act_Start")->isEnabled());
    EXPECT_FALSE(w->findChild<QAction*>("act_Config")->isEnabled());
    // Waits up to 20 s for the second call; on timeout the peer's output is printed.
    ASSERT_TRUE(ProcessUntil([&] { return w->ViewText(EspaView::Telegram).contains(QStringLiteral("Störung")); }, 20000))
        << PeerSaid("") << peerOut.toStdString();
    EXPECT_EQ(w->PanelText(0), "connected");
    EXPECT_EQ(w->PanelText(3), " Status ESPA OK ");
    EXPECT_TRUE(w->ViewText(EspaView::Telegram).contains("Call to pager       Pager Nr. >123<     Message >Feuer<"));
    EXPECT_TRUE(w->ViewText(EspaView::Data).contains("CS  OK"));
    EXPECT_TRUE(w->ViewText(EspaView::Data).contains("CS  ERROR  Soll "));
    EXPECT_TRUE(w->ViewText(EspaView::Hex).contains("RX: 01 31 02 31 1F 31 32 33 1E "));

    // Thirty seconds without an answered exchange show the error; the next answered enquiry clears it.
    clock.Advance(31000);
    ASSERT_TRUE(ProcessUntil([&] { return w->PanelText(3) == " Status ESPA ERROR "; }));
    // Waiting for the peer's finished message ensures the last poll was answered before the clock
    // moves again.
    ASSERT_TRUE(ProcessUntil([&] { return PeerSaid("INF9197"); }, 15000)) << peerOut.toStdString();
    clock.Advance(1000);
    ASSERT_TRUE(ProcessUntil([&] { return w->PanelText(3) == " Status ESPA OK "; }));
    SaveScreenshot(*w, "monitor_espa");

    // Stopping sends CAN to the peer, which then exits.
    w->findChild<QAction*>("act_Stopp")->trigger();
    EXPECT_FALSE(w->Listening());
    ASSERT_TRUE(ProcessUntil([&] { return w->ViewText(EspaView::Data).contains("Recording stopped"); }));
    EXPECT_TRUE(w->ViewText(EspaView::Data).contains("TX: <CAN>"));
    EXPECT_EQ(w->PanelText(0), "disconnected");
    EXPECT_TRUE(w->findChild<QAction*>("act_Start")->isEnabled());
    EXPECT_TRUE(ProcessUntil([&] { return peer.state() == QProcess::NotRunning; })) << "the peer saw the CAN";
    EXPECT_TRUE(PeerSaid("INF9197 Script finished: 4 delivered, 0 failed")) << peerOut.toStdString();

    EXPECT_TRUE(Log("log").find("Message >Störung<") != std::string::npos);
    // The block refused for its BCC came again: one call, in the view and in the log.
    EXPECT_EQ(w->ViewText(EspaView::Telegram).count(QStringLiteral("Message >Störung<")), 1);
    const std::string calls = Log("log");
    // find and rfind agree only when the text occurs exactly once.
    EXPECT_EQ(calls.find("Message >Störung<"), calls.rfind("Message >Störung<"));
    EXPECT_TRUE(Log("esp").find("CS  ERROR  Soll ") != std::string::npos);
    EXPECT_TRUE(Log("hex").find("RX: 01 31 02 31 1F 31 32 33 1E ") != std::string::npos);
    // The bin log holds the received bytes as they came.
    EXPECT_TRUE(Log("bin").find("\x01" "1\x02" "1\x1F" "123\x1E" "2\x1F" "Feuer") != std::string::npos);
    // Each of the four logs records the start of recording.
    for (const char* ext : {"bin", "hex", "esp", "log"})
        EXPECT_TRUE(Log(ext).find("Recording started") != std::string::npos) << ext;
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

// The port settings sit in their own menu, away from what starts and stops listening.
TEST_F(MonitorWindowTest, PortSettingsAreASettingsMenuEntry) {
    // Both languages are checked; '&' is removed from menu titles before comparing.
    for (const Lang lang : {Lang::De, Lang::En}) {
        auto w = Open(lang);
        w->show();
        QMenu* start = nullptr;
        QMenu* settings = nullptr;
        for (QAction* m : w->menuBar()->actions()) {
            const QString title = m->text().remove(QLatin1Char('&'));
            if (title == QLatin1String("Start")) start = m->menu();
            if (title == (lang == Lang::De ? QLatin1String("Einstellungen") : QLatin1String("Settings"))) settings = m->menu();
        }
        ASSERT_TRUE(start && settings);
        auto* config = w->findChild<QAction*>("act_Config");
        EXPECT_TRUE(settings->actions().contains(config));
        EXPECT_FALSE(start->actions().contains(config));
        EXPECT_EQ(config->text(), lang == Lang::De ? QStringLiteral("&ESPA Schnittstelle") : QStringLiteral("&ESPA Interface"));
    }
}

TEST_F(MonitorWindowTest, AnswersAsModemAndKeepsTheSimPinHidden) {
    // The script sets a SIM PIN and sends one SMS.
    StartPeer("pin 4711\ngsm-sms +4912345 Brand in Halle 3\n");
    auto w = Open(Lang::De);
    w->show();
    // Switching to GSM changes the window title at once.
    w->findChild<QAction*>("act_GSM")->trigger();
    EXPECT_EQ(w->windowTitle(), " GSM Monitor ");
    w->Start();
    ASSERT_TRUE(ProcessUntil([&] { return PeerSaid("INF9197"); }, 20000)) << peerOut.toStdString();
    ASSERT_TRUE(ProcessUntil([&] { return w->ViewText(EspaView::Telegram).contains("SMS to"); }));
    EXPECT_TRUE(w->ViewText(EspaView::Telegram).contains("  SMS to :  +4912345     Text >Brand in Halle 3<"));
    // The PIN is masked in the data view.
    EXPECT_TRUE(w->ViewText(EspaView::Data).contains("AT+CPIN=****"));
    EXPECT_EQ(w->PanelText(0), "verbunden");
    EXPECT_EQ(w->PanelText(3), " Status GSM OK ");
    SaveScreenshot(*w, "monitor_gsm");
    w->Stop();
    EXPECT_TRUE(Log("log").find("  SMS to :  +4912345     Text >Brand in Halle 3<") != std::string::npos);
    // Neither the PIN's digits nor their hex form may appear in any view or in any log.
    for (EspaView v : {EspaView::Hex, EspaView::Data, EspaView::Telegram})
        EXPECT_FALSE(w->ViewText(v).contains("4711") || w->ViewText(v).contains("34 37 31 31"));
    for (const char* ext : {"bin", "hex", "esp", "log"}) {
        const std::string log = Log(ext);
        EXPECT_TRUE(log.find("4711") == std::string::npos && log.find("34 37 31 31") == std::string::npos) << ext;
    }
}

TEST_F(MonitorWindowTest, ModemTrafficOnTheEspaLineSaysSoAndStopsListening) {
    StartPeer("modem AT\ncall 1=1\n");
    auto w = Open();
    w->Start();
    ASSERT_TRUE(ProcessUntil([&] { return !shown.isEmpty(); }, 20000)) << PeerSaid("") << peerOut.toStdString();
    EXPECT_TRUE(w->Listening()) << "until the next tick of the error timer";
    // Advancing the clock by 1 s brings the error timer's next tick, which stops listening.
    clock.Advance(1000);
    ASSERT_TRUE(ProcessUntil([&] { return !w->Listening(); }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("A GSM protocol was received")) << shown[0].toStdString();
    ASSERT_TRUE(ProcessUntil([&] { return w->ViewText(EspaView::Data).contains("Recording stopped"); }));
    EXPECT_TRUE(w->ViewText(EspaView::Data).contains("ERR1044 Wrong protocol"));
    EXPECT_EQ(w->PanelText(0), "disconnected");
    EXPECT_TRUE(w->findChild<QAction*>("act_Start")->isEnabled());
}

TEST_F(MonitorWindowTest, APortThatCannotBeOpenedSaysWhyAndTheWindowStaysIdle) {
    // The port named in the settings does not exist, so opening it fails.
    WriteSettings("[Interface]\nComPort=" + (dir / "absent").string() + "\n");
    auto w = Open();
    w->Start();
    ASSERT_TRUE(ProcessUntil([&] { return !w->Listening(); }));
    ASSERT_TRUE(ProcessUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown[0].startsWith("ERR9142")) << shown[0].toStdString();
    EXPECT_EQ(w->PanelText(0), "disconnected");
    // After the failure the port settings are enabled again.
    EXPECT_TRUE(w->findChild<QAction*>("act_Config")->isEnabled());
}

TEST_F(MonitorWindowTest, FirstRunDefaultsAndSettingsSurviveARestart) {
    {
        auto w = Open();
        // With no settings file the window starts at 0,0 with 640x480, ESPA mode, logging on and
        // Stop disabled.
        EXPECT_EQ(w->pos(), QPoint(0, 0));
        EXPECT_EQ(w->size(), QSize(640, 480));
        EXPECT_TRUE(w->findChild<QAction*>("act_ESPA")->isChecked());
        EXPECT_TRUE(w->findChild<QAction*>("act_Protokoll")->isChecked());
        EXPECT_FALSE(w->findChild<QAction*>("act_Stopp")->isEnabled());
        EXPECT_EQ(w->PanelText(1), "/dev/ttyS0");
        EXPECT_EQ(w->PanelText(2), "2400 None 8 1");
        w->show();
        // Mode 2 is the GSM mode, as the second window shows.
        w->SelectMode(2);
        w->move(30, 40);
        w->resize(700, 500);
        // Closing saves position, size and mode for the next Open.
        w->close();
    }
    {
        auto w = Open();
        w->show();
        EXPECT_EQ(w->pos(), QPoint(30, 40));
        EXPECT_EQ(w->size(), QSize(700, 500));
        EXPECT_TRUE(w->findChild<QAction*>("act_GSM")->isChecked());
        EXPECT_EQ(w->windowTitle(), " GSM Monitor ");
    }
    const std::string saved = ReadFile(dir / "Tarnwick.ini");
    for (const char* key : {"Main.Left", "PanelHex.Height", "PanelEspa.Height", "Geraet", "ComPort", "Baudrate",
                            "Databits", "Parity", "Stopbits"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    // A position beyond the desktop starts at 0.
    WriteSettings("[FormEspa]\nMain.Left=99999\nMain.Top=99999\n");
    // A stored position beyond the desktop is reset to 0,0.
    EXPECT_EQ(Open()->pos(), QPoint(0, 0));
}

TEST_F(MonitorWindowTest, PortDialogListsAPseudoTerminalLinkAndSavesTheParameters) {
    StartPeer("wait 100\n");
    auto w = Open(Lang::De);
    EspaCfgDialog& cfg = w->portDialog();
    // The timer fires inside Configure's modal loop and drives the dialog there; its context is
    // the dialog.
    QTimer::singleShot(0, &cfg, [&] {
        EXPECT_EQ(cfg.windowTitle(), "Konfiguration ESPA Schnittstelle");
        EXPECT_EQ(cfg.ListedPorts(), std::vector<std::string>{line.string()});
        cfg.findChild<QComboBox*>("cbx_baudrate")->setCurrentText("9600");
        cfg.findChild<QComboBox*>("cbx_Parity")->setCurrentText("Even");
        SaveScreenshot(cfg, "monitor_port_dialog");
        cfg.findChild<QPushButton*>("btn_Save")->click();
    });
    // Configure returns true once Save was clicked.
    ASSERT_TRUE(w->Configure());
    EXPECT_TRUE(shown.isEmpty()) << "the pseudo-terminal counts as a port found";
    EXPECT_EQ(w->PanelText(2), "9600 Even 8 1");
    const std::string saved = ReadFile(dir / "Tarnwick.ini");
    EXPECT_NE(saved.find("9600"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Main.Left"), std::string::npos) << "the dialog saves its own section only";

    // Nothing found: the warning, and the first two on-board ports to choose from.
    WriteSettings("[Interface]\nComPort=/nonexistent/tty\n");
    auto bare = Open();
    // Loading with a port that does not exist shows the warning and falls back to the two listed
    // ports.
    bare->portDialog().Load(bare->settings());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("The serial ports could not be determined")) << shown[0].toStdString();
    EXPECT_EQ(bare->portDialog().ListedPorts(), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1"}));
}

TEST_F(MonitorWindowTest, CaptionsInBothLanguagesAndEveryControlNamed) {
    const struct {
        Lang lang;
        const char *start, *stop, *device, *clear, *data;
    } cases[] = {{Lang::De, "&Start", "S&topp", "&Gerät", "Protokoll löschen", " ESPA Daten"},
                 {Lang::En, "&Start", "S&top", "&Device", "Clear log", " ESPA data"}};
    for (const auto& c : cases) {
        auto w = Open(c.lang);
        EXPECT_EQ(w->findChild<QAction*>("act_Start")->text(), QString::fromUtf8(c.start));
        EXPECT_EQ(w->findChild<QAction*>("act_Stopp")->text(), QString::fromUtf8(c.stop));
        EXPECT_EQ(w->menuBar()->actions()[1]->text(), QString::fromUtf8(c.device));
        EXPECT_EQ(w->findChild<QPushButton*>("btn_Clear")->text(), QString::fromUtf8(c.clear));
        const auto labels = w->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == QString::fromUtf8(c.data); }));
        // Skips widgets without focus, scroll bars, menus and anything hidden in the window.
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (child->focusPolicy() == Qt::NoFocus || child->inherits("QScrollBar") || child->inherits("QMenu") ||
                !child->isVisibleTo(w.get()))
                continue;
            EXPECT_FALSE(child->accessibleName().isEmpty())
                << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
        // Clearing empties the views and says so.
        w->InfoLine("x");
        w->ClearViews();
        EXPECT_EQ(w->ViewText(EspaView::Hex).count('\n'), 0);
        EXPECT_TRUE(w->ViewText(EspaView::Telegram).endsWith(c.lang == Lang::De ? "Clear Ansicht" : "Clear view"));
    }
}

}  // namespace
}  // namespace qx::ui
