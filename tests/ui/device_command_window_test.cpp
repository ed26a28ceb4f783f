// Device commands as a user runs them from the main window, against a paced simulated bus on a
// pseudo-terminal: the window stays usable, Cancel stops, a recording is asked about, a record
// meant for one device is not silently written into another.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <thread>

#include "block_handlers.h"
#include "link/progress_dialog.h"
#include "model/project_file_writer.h"
#include "pty_link.h"
#include "screenshot.h"
#include "settings/temp_dir.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "text_memory.h"
#include "trace/trace_window.h"

namespace qx::ui {
namespace {

using Clock = std::chrono::steady_clock;

// Three simulated devices answer over a pseudo-terminal through a runner started in SetUp, and the
// main window opens on that terminal. Every dialog text is recorded in `shown`.
class DeviceCommandWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The devices get bus addresses 1 to 3, as bus.Find(i + 1) below relies on.
        sim::AddDefaultDevices(bus, 3);
        for (auto& d : bus.devices()) d.buildText = "Jan 15 2024 12:00:00";  // firmware that traces
        sim::InstallBlockHandlers(bus);
        sim::InstallTextHandlers(bus, texts);
        // Paced answers let the tests catch a transfer while it is still in progress.
        runner = std::make_unique<sim::SimRunner>(bus, pty, sim::Faults{}, /*pace=*/true);
        runner->Start();
    }
    void TearDown() override {
        // The window is destroyed first, while the simulator still runs; the runner stops last.
        w.reset();
        runner->Stop();
    }

    // The window as quelixpro opens it, with the project files given on its command line.
    void Open(const QStringList& projects = {}) {
        ShellSetup s;
        s.dataFolder = dir.Slash();
        s.settings.languageId = IdOfLang(Lang::En);
        s.settings.pathProjects = dir.path().string();
        s.settings.menueOptionSpecial = true;  // the ribbon's page of single blocks
        s.portName = pty.slavePath();
        // The port settings and portName both point at the pseudo-terminal's slave side.
        s.port.ComPort = s.portName;
        SilentDialogs quiet;
        // The catalogue is built with silent dialogs because the recording presenter is installed
        // only after the window exists.
        s.catalogue = AppServices(s.dataFolder).Catalogue(quiet, Lang::En);
        w = OpenMainWindow(s, {});
        // OkCancel questions are always answered Ok; every other question gets Yes or No from
        // `yes`, so a test can change the answer between clicks.
        w->dialogs().SetPresenter([this](QWidget*, DialogKind kind, const QString& text) {
            shown.push_back(text);
            if (kind == DialogKind::OkCancel) return DialogAnswer::Ok;
            return yes ? DialogAnswer::Yes : DialogAnswer::No;
        });
        w->resize(1280, 720);
        // The given project files are opened as if they had been passed on the command line.
        w->OpenStartParameters(projects);
        w->ShowStartPage(false);
    }
    // The ribbon button of `c`, after clicking its page's tab as a user does.
    QToolButton* Button(Cmd c) {
        // Searches every ribbon page for a tool button bound to the command's action and makes
        // that page current, so the button can be visible; returns nullptr when none matches.
        Ribbon& r = w->ribbon();
        for (int i = 0; i < r.count(); ++i)
            for (QToolButton* b : r.widget(i)->findChildren<QToolButton*>())
                if (b->defaultAction() == r.action(c)) {
                    r.setCurrentIndex(i);
                    QApplication::processEvents();
                    return b;
                }
        return nullptr;
    }
    void Click(Cmd c) {
        QToolButton* b = Button(c);
        ASSERT_NE(b, nullptr);
        // Visibility fails if the page switch had no effect, so this also checks that the button
        // can be reached as a user reaches it.
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << "ribbon button " << int(c);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A switch of the ribbon, clicked as a user does.
    void Toggle(Cmd c) {
        Ribbon& r = w->ribbon();
        // Switches are matched by the trimmed caption of the command's action, not by object name.
        const QString caption = r.action(c)->text().trimmed();
        for (int i = 0; i < r.count(); ++i)
            for (QCheckBox* b : r.widget(i)->findChildren<QCheckBox*>())
                if (b->text() == caption) {
                    r.setCurrentIndex(i);
                    QApplication::processEvents();
                    ASSERT_TRUE(b->isVisible() && b->isEnabled());
                    // Clicked 8 pixels from the left edge at half height, on the check mark rather
                    // than the caption.
                    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
                    return;
                }
        // FAIL returns from this void helper; the test continues without the click.
        FAIL() << "no switch for " << int(c);
    }
    // A node of the project tree, clicked.
    void Select(QTreeWidgetItem* node) {
        ASSERT_NE(node, nullptr);
        auto* tree = w->findChild<ProjectTree*>();
        // Scrolled into view first, so the item's visual rect is on screen and the click lands on
        // it.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        ASSERT_EQ(tree->currentItem(), node);
    }
    template <class Pred>
    static bool Until(Pred done, int ms = 20000) {
        // The wait has a deadline of 20 s by default; done() is checked once more after the
        // deadline so a late success still counts.
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done() && Clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool Idle() { return !w->deviceCommands().Running(); }
    bool Shown(const char* code) {
        return std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.contains(QLatin1String(code)); });
    }
    // Presses the progress dialog's Cancel (or Escape on it) once it shows and the transfer has moved on;
    // the time it took the command to end afterwards.
    enum class Press { CancelButton, EscapeKey };
    // Waits for the dialog and underway(), checks that Cancel and the main window are live,
    // presses, and measures the time until no command runs. The waits use EXPECT, so a time is
    // returned even when they fail.
    std::chrono::milliseconds CancelWhen(const std::function<bool()>& underway, Press press = Press::CancelButton) {
        ProgressDialog& p = w->progressDialog();
        EXPECT_TRUE(Until([&] { return p.isVisible() && underway(); })) << "progress shows";
        auto* cancel = p.findChild<QPushButton*>(QStringLiteral("btn_Cancel"));
        EXPECT_TRUE(cancel->isVisible() && cancel->isEnabled()) << "Cancel is live";
        EXPECT_TRUE(w->isEnabled()) << "the window stays alive";
        SaveScreenshotWithDialog(*w, p, QStringLiteral("device_command_running_en"));
        const auto pressed = Clock::now();
        if (press == Press::CancelButton) QTest::mouseClick(cancel, Qt::LeftButton);
        else QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_TRUE(Until([&] { return Idle(); }));
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    }
    // A project of the bus's three devices, the first with `count` message texts.
    QString ProjectWithTexts(int count) {
        // Each project device takes the configuration of the simulated device at address i + 1, so
        // project device 0 matches the device at address 1.
        ProjectState state;
        for (int i = 0; i < 3; ++i) {
            AddNewDevice(state);
            state.devices.back()->cfg = bus.Find(i + 1)->data.cfg;
        }
        state.devices.front()->cfg.msgConf.cAppPlugPlay = 2;  // a device that keeps texts shows their page
        for (int i = 0; i < count; ++i) {
            TFatDataType r;
            r.sLinie = std::to_string(100 + i);
            r.sMelder = std::to_string(1 + i % 99);
            r.AlText1 = "Brand " + std::to_string(i);
            // Group texts repeat every 7 entries.
            r.AlText2 = "Halle " + std::to_string(i % 7);
            state.devices.front()->FatTexte.push_back(r);
        }
        const std::string path = dir.Slash() + "texts.qpf";
        EXPECT_TRUE(SaveProjectFile(state, path, {}, nullptr));
        return QString::fromStdString(path);
    }

    sim::SimBus bus;
    std::shared_ptr<sim::TextMemoryStore> texts = std::make_shared<sim::TextMemoryStore>();
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    test::TempDir dir;
    std::unique_ptr<MainWindow> w;
    std::vector<QString> shown;
    bool yes = true;
};

TEST_F(DeviceCommandWindowTest, CancelDuringReadProjectStopsSoonAndLeavesTheProjectAsItWas) {
    Open();
    // The window starts with an empty project, so any device after a cancel would come from the
    // cancelled read.
    ASSERT_EQ(w->document().deviceCount(), 0);
    Click(Cmd::ReadProject);
    // The ribbon is disabled while a command runs, so no second device command can start.
    EXPECT_FALSE(w->ribbon().isEnabled()) << "device commands wait for this one";
    // Cancel is pressed only after progress has moved past 0, so the read is really underway.
    const auto took = CancelWhen([&] { return w->progressDialog().value() > 0; });
    EXPECT_LT(took.count(), 1000);
    EXPECT_EQ(w->deviceCommands().lastOutcome().kind, OutcomeKind::Cancelled);
    EXPECT_EQ(w->document().deviceCount(), 0) << "a cancelled bus read leaves the project alone";
    EXPECT_TRUE(w->ribbon().isEnabled());
    // The window is usable at once: the same command runs through.
    Click(Cmd::ReadProject);
    ASSERT_TRUE(Until([&] { return Idle(); }));
    EXPECT_EQ(w->deviceCommands().lastOutcome().kind, OutcomeKind::Done);
    // The second read ends normally and brings in all three bus devices.
    EXPECT_EQ(w->document().deviceCount(), 3);
}

TEST_F(DeviceCommandWindowTest, CancelDuringWriteTextsStopsSoonAndTheDeviceKeepsItsTexts) {
    Open({ProjectWithTexts(300)});
    ASSERT_EQ(w->document().deviceCount(), 3);
    // A copy of the text memory of the device at address 1 before the write, to compare after the
    // cancel.
    const Bytes before = sim::TextMemoryOf(*texts, *bus.Find(1));
    // Connect runs first and must end before the text page is chosen.
    Click(Cmd::Connect);
    ASSERT_TRUE(Until([&] { return Idle(); }));
    auto* tree = w->findChild<ProjectTree*>();
    tree->expandAll();
    // The text page of project device 0 is selected so that WriteTexts writes that device's 300
    // texts.
    Select(tree->PageNode(0, tFatTexte));
    Click(Cmd::WriteTexts);
    // Cancel is pressed by Escape once progress passes 3, partway through the transfer.
    const auto took = CancelWhen([&] { return w->progressDialog().value() > 3; }, Press::EscapeKey);
    EXPECT_LT(took.count(), 1000);
    EXPECT_EQ(w->deviceCommands().lastOutcome().kind, OutcomeKind::Cancelled);
    EXPECT_EQ(sim::TextMemoryOf(*texts, *bus.Find(1)), before) << "a write the device did not finish is not taken";
    // The project still holds all 300 texts after the cancel.
    EXPECT_EQ(w->document().device(0).FatTexte.size(), 300u);
}

TEST_F(DeviceCommandWindowTest, ACommandDuringATraceAsksFirst) {
    Open();
    Click(Cmd::Trace);
    // The trace window opens as a child of the main window; the trace is started and a line is
    // awaited before the command is tried.
    TraceWindow* trace = w->findChild<TraceWindow*>();
    ASSERT_NE(trace, nullptr);
    auto* start = trace->findChild<QPushButton*>(QStringLiteral("btn_Start"));
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(Until([&] { return trace->running() && trace->lineCount() > 0; }));

    // With No, the prompt appears, nothing runs and the trace keeps running.
    yes = false;
    Click(Cmd::ReadProject);
    EXPECT_TRUE(Shown("INF2073"));
    EXPECT_TRUE(Idle()) << "No runs nothing";
    EXPECT_TRUE(trace->running());

    // With Yes, the same prompt appears, the trace stops and the read completes.
    yes = true;
    shown.clear();
    Click(Cmd::ReadProject);
    EXPECT_TRUE(Shown("INF2073"));
    ASSERT_TRUE(Until([&] { return Idle(); }));
    EXPECT_FALSE(trace->running());
    EXPECT_EQ(w->document().deviceCount(), 3);
}

TEST_F(DeviceCommandWindowTest, WritingOneDevicesRecordIntoAnotherAsksFirst) {
    Open();
    Click(Cmd::ReadProject);
    ASSERT_TRUE(Until([&] { return Idle(); }));
    ASSERT_EQ(w->document().deviceCount(), 3);
    // "Use address 0" sends to the device on the cable (address 1), while device 3 is selected.
    auto* tree = w->findChild<ProjectTree*>();
    tree->expandAll();
    // Project device index 2 is selected, while the cable reaches the device at address 1.
    Select(tree->PageNode(2, tDevConfig));
    Toggle(Cmd::UseAddress0);
    ASSERT_TRUE(w->linkContext().UseAddress0);
    // The name on the cable device is taken before the write, so the check below shows whether
    // anything was written.
    const std::string nameOnTheCable = bus.Find(1)->data.cfg.deviceConf.szDeviceName.str();
    // The warning is answered No.
    yes = false;
    shown.clear();
    Click(Cmd::WriteConfig);
    ASSERT_TRUE(Until([&] { return Idle(); }));
    EXPECT_TRUE(Shown("WRN2072"));
    EXPECT_EQ(bus.Find(1)->data.cfg.deviceConf.szDeviceName.str(), nameOnTheCable) << "No writes nothing";
    // The device keeps address 1 after the declined write.
    EXPECT_EQ(bus.Find(1)->data.cfg.deviceConf.cVexoAdr, 1);
}

}  // namespace
}  // namespace qx::ui
