// The main window against a simulated bus on a pseudo-terminal, under the offscreen platform.
#include "shell/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

#include "block_handlers.h"
#include "model/project_file_writer.h"
#include "pty_link.h"
#include "screenshot.h"
#include "settings/temp_dir.h"
#include "common/display_preview.h"
#include "shell/log_pane.h"
#include "trace/rtc_clock_window.h"
#include "shell/project_tree.h"
#include "shell/status_panels.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::ui {
namespace {

// Sets up like MainWindowFixture but more simply: the runner gets no fault or pacing arguments,
// there are no device-log handlers, the window is built and shown directly, and every dialog is
// recorded and answered Yes.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 3);
        sim::InstallBlockHandlers(bus);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
    }
    // Each test holds its window in a local, which is destroyed before TearDown stops the runner.
    void TearDown() override { runner->Stop(); }

    std::unique_ptr<MainWindow> Window(Lang lang = Lang::En) {
        ShellSetup s;
        s.dataFolder = dir.Slash();
        s.settings.languageId = IdOfLang(lang);
        s.settings.pathProjects = dir.path().string();
        s.portName = pty.slavePath();
        s.port.ComPort = s.portName;
        SilentDialogs quiet;
        s.catalogue = AppServices(s.dataFolder).Catalogue(quiet, lang);
        // Built straight from the setup, without start parameters, so no project is opened at
        // start.
        auto w = std::make_unique<MainWindow>(std::move(s));
        w->dialogs().SetPresenter([this](QWidget*, DialogKind, const QString& text) {
            shown.push_back(text);
            return DialogAnswer::Yes;
        });
        w->resize(1280, 800);
        w->show();
        return w;
    }
    // Runs the window's events until `done` or five seconds have passed.
    template <class Pred>
    static bool Until(Pred done) {
        // 1000 passes of up to 5 ms of events and a 5 ms sleep; done is asked once more at the
        // end, so a condition met on the last pass counts.
        for (int i = 0; i < 1000 && !done(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // A device command as the ribbon starts it, until its outcome is applied.
    static void RunToEnd(MainWindow& w, Cmd c) {
        w.Run(c);
        // Waits in up to four rounds of Until, so a long command gets about twenty seconds or more
        // before the ASSERT fails.
        for (int i = 0; i < 4 && w.deviceCommands().Running(); ++i) Until([&] { return !w.deviceCommands().Running(); });
        ASSERT_FALSE(w.deviceCommands().Running());
    }

    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    test::TempDir dir;
    std::vector<QString> shown;
};

TEST_F(MainWindowTest, ReadProjectFillsTheTreeAndTheWindowComesBack) {
    auto w = Window();
    w->ShowStartPage(false);
    RunToEnd(*w, Cmd::ReadProject);
    EXPECT_TRUE(w->isEnabled());
    // On failure, the first dialog text shown, if any, is printed with the message.
    ASSERT_EQ(w->document().deviceCount(), 3) << (shown.empty() ? QString() : shown.front()).toStdString();
    auto* tree = w->findChild<ProjectTree*>();
    ASSERT_NE(tree, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NE(tree->DeviceNode(i), nullptr);
    // The connection shows in the status bar and the tree once the posts are handled.
    EXPECT_TRUE(Until([&] { return tree->ConnectedAddress() == 1; }));
    // Panel 1 names the port, which is the pseudo-terminal's slave path.
    EXPECT_TRUE(Until([&] { return w->statusPanels().text(1).contains(QString::fromStdString(pty.slavePath())); }));
    SaveScreenshot(*w, QStringLiteral("main_window_en"));
    w->SetLanguageId(kLangIdGerman);
    // Only the first line of the caption is compared; a device name may follow the newline.
    EXPECT_EQ(w->ribbon().action(Cmd::ReadDevice)->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Lese Gerät "));
    QApplication::processEvents();  // the layouts take the longer captions
    SaveScreenshot(*w, QStringLiteral("main_window_de"));
    w->ShowStartPage(true);
    QApplication::processEvents();
    SaveScreenshot(*w, QStringLiteral("start_page_de"));
}

TEST_F(MainWindowTest, PostedLinesFollowTheLogLevelAndTheLanguageSwitchRelabels) {
    auto w = Window(Lang::De);
    LogModel& log = w->logPane().model();
    w->DrainPosts();
    // Drained first, so lines posted while the window opened are already counted in `before`.
    const int before = log.rowCount();
    w->posts().PostLogLine("D DBG0001 Test posted");  // level 0: debug lines stay out
    w->posts().PostLogLine("E ERR0001 Test posted");
    w->DrainPosts();
    // Only the error line arrives; the debug line is dropped.
    ASSERT_EQ(log.rowCount(), before + 1);
    EXPECT_EQ(log.entry(log.rowCount() - 1).id, "ERR0001");
    w->WriteLogEntry("D DBG0002 Test direkt");  // written directly: never filtered
    EXPECT_EQ(log.entry(log.rowCount() - 1).id, "DBG0002");

    EXPECT_EQ(w->ribbon().tabText(1), QStringLiteral("Kommunikation"));
    EXPECT_EQ(w->ribbon().action(Cmd::ReadProject)->text(), QStringLiteral("Lese Projekt"));
    w->SetLanguageId(kLangIdEnglish);
    EXPECT_EQ(w->ribbon().tabText(1), QStringLiteral("Communication"));
    EXPECT_EQ(w->ribbon().action(Cmd::ReadProject)->text(), QStringLiteral("Read Project"));
    // The log's sixth column header follows the language too.
    EXPECT_EQ(log.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Description"));
}

TEST_F(MainWindowTest, PreviewPostsInsertKeyAndTheTreeMenu) {
    auto w = Window(Lang::En);
    w->ShowStartPage(false);
    w->posts().Post(PostKind::PreviewText, "Alarm");
    w->posts().Post(PostKind::PreviewCursor, "22");
    w->DrainPosts();
    // Cell (0, 1) holds the second character of "Alarm".
    EXPECT_EQ(w->previewStrip().CellText(0, 1), QStringLiteral("l"));
    EXPECT_EQ(w->previewStrip().CursorCell(), std::make_pair(1, 1));
    EXPECT_FALSE(w->previewStrip().isVisible());  // only beside the message-text page

    auto* tree = w->findChild<ProjectTree*>();
    tree->setFocus();
    // Kept only to print on failure.
    const QString before = w->statusPanels().text(6);
    // Insert in the tree toggles the mode shown in panel 6; the second press turns it back.
    QTest::keyClick(tree, Qt::Key_Insert);
    w->DrainPosts();
    EXPECT_EQ(w->statusPanels().text(6), QStringLiteral(" Overwrite")) << before.toStdString();
    QTest::keyClick(tree, Qt::Key_Insert);
    w->DrainPosts();
    EXPECT_EQ(w->statusPanels().text(6), QStringLiteral(" Insert"));

    RunToEnd(*w, Cmd::ReadProject);
    ASSERT_EQ(w->document().deviceCount(), 3);
    const auto visible = [&](const char* name) {
        // The action is checked for existence before its visibility is read.
        return w->treeMenu().findChild<QAction*>(QString::fromLatin1(name)) &&
               w->treeMenu().findChild<QAction*>(QString::fromLatin1(name))->isVisible();
    };
    // setCurrentItem selects without a click, and the menu's actions follow the current node.
    tree->setCurrentItem(tree->DevicesNode());
    EXPECT_TRUE(visible("act_New"));
    EXPECT_FALSE(visible("act_Del"));
    // Triggered directly, without opening the menu.
    w->treeMenu().findChild<QAction*>(QStringLiteral("act_New"))->trigger();
    EXPECT_EQ(w->document().deviceCount(), 4);
    tree->setCurrentItem(tree->DeviceNode(3));
    EXPECT_TRUE(visible("act_Del"));
    w->treeMenu().findChild<QAction*>(QStringLiteral("act_Del"))->trigger();
    EXPECT_EQ(w->document().deviceCount(), 3);
}

TEST_F(MainWindowTest, PagesToolWindowsAndTheirLanguage) {
    auto w = Window(Lang::En);
    w->ShowStartPage(false);
    RunToEnd(*w, Cmd::ReadProject);
    ASSERT_EQ(w->document().deviceCount(), 3);
    auto* tree = w->findChild<ProjectTree*>();
    // Every device has its configuration page; leaving it unchanged leaves the project unchanged.
    tree->setCurrentItem(tree->PageNode(1, tDevConfig));
    ASSERT_NE(w->shownPage(), nullptr);
    EXPECT_EQ(w->shownPage()->deviceIndex(), 1);
    // The caption is the page's own English caption.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("pnl_MainCaption"))->text(), w->shownPage()->Caption(Lang::En));
    const bool changedBefore = w->document().changed();
    // Moving to a device node must not count as an edit of the configuration page.
    tree->setCurrentItem(tree->DeviceNode(2));
    EXPECT_EQ(w->document().changed(), changedBefore);

    // Every editor page opens from the tree of each device; the areas node comes with the areas switch.
    const auto opens = [&](QTreeWidgetItem* node, int device) {
        // A missing node counts as not opening, so the failure message names it.
        if (!node) return false;
        tree->setCurrentItem(node);
        return w->shownPage() && w->shownPage()->deviceIndex() == device;
    };
    // The project page belongs to no device, shown as index -1.
    EXPECT_TRUE(opens(tree->topLevelItem(0), -1)) << "project information";
    for (int d = 0; d < 3; ++d) {
        for (TreeDataType kind : {tDevData, tDevConfig, tMsgConfig, tLzCode})
            EXPECT_TRUE(opens(tree->PageNode(d, kind), d)) << "device " << d << " kind " << int(kind);
        ASSERT_TRUE(opens(tree->PageNode(d, tMsgConfig), d));
        // Without an areas node, the switch on the message-configuration page is clicked to add
        // one.
        if (!tree->PageNode(d, tBereiche)) w->shownPage()->findChild<QCheckBox*>(QStringLiteral("cb_View_Bereich"))->click();
        // The node is waited for, not expected at once.
        ASSERT_TRUE(Until([&] { return tree->PageNode(d, tBereiche) != nullptr; })) << "device " << d;
        EXPECT_TRUE(opens(tree->PageNode(d, tBereiche), d)) << "areas of device " << d;
    }

    w->Run(Cmd::RtcClock);
    RtcClockWindow* clock = nullptr;
    // The clock window is found among the window's dialog children; the last match is kept.
    for (QDialog* d : w->findChildren<QDialog*>())
        if (auto* c = dynamic_cast<RtcClockWindow*>(d)) clock = c;
    ASSERT_NE(clock, nullptr);
    const QString english = clock->windowTitle();
    w->SetLanguageId(kLangIdGerman);
    // Switching the language retitles a window that is already open.
    EXPECT_NE(clock->windowTitle(), english);
    EXPECT_FALSE(clock->windowTitle().isEmpty());
}

}  // namespace
}  // namespace qx::ui
