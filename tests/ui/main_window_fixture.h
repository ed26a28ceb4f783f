/*
 * Gives each test a simulated bus of three default devices with block and device-log handlers,
 * served by a runner on a pseudo-terminal from SetUp until TearDown. Open then builds the main
 * window on that terminal's slave path, with a temporary folder for data and projects. It routes
 * every dialog through a presenter that records the text in `shown` and returns whatever `answer`
 * holds at that moment. Tests usually write a project with BusProject before Open, drive the
 * window with Click, Select and Key, and wait on it with Until, ClickAndWait or Logged.
 */
#pragma once
// The main window as quelixpro opens it, over a simulated bus on a pseudo-terminal, and the user's
// hands: ribbon buttons and tree nodes clicked, keys typed into whatever has the focus.
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "model/project_file_writer.h"
#include "pty_link.h"
#include "settings/temp_dir.h"
#include "shell/log_pane.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::ui {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 3);
        sim::InstallBlockHandlers(bus);
        sim::InstallDeviceLogHandlers(bus, logStore);
        // `pace` is read only here, so a subclass has to set it in its constructor, before SetUp
        // runs.
        runner = std::make_unique<sim::SimRunner>(bus, pty, sim::Faults{}, pace);
        runner->Start();
    }
    void TearDown() override {
        w.reset();
        runner->Stop();
    }

    void Open(Lang lang = Lang::En, const QStringList& projects = {}) {
        ShellSetup s;
        s.dataFolder = dir.Slash();
        s.settings.languageId = IdOfLang(lang);
        s.settings.pathProjects = dir.path().string();
        s.settings.menueOptionSpecial = true;
        s.portName = pty.slavePath();
        s.port.ComPort = s.portName;
        SilentDialogs quiet;
        s.catalogue = AppServices(s.dataFolder).Catalogue(quiet, lang);
        w = OpenMainWindow(s, {});
        // The lambda captures `this`, so a test may change `answer` between dialogs and the next
        // dialog gets the new value.
        w->dialogs().SetPresenter([this](QWidget*, DialogKind, const QString& text) {
            shown.push_back(text);
            return answer;
        });
        w->resize(1280, 720);
        w->OpenStartParameters(projects);
        w->ShowStartPage(false);
        QApplication::processEvents();
    }
    // A project of the bus's devices as they stand, the texts page shown for each.
    QString BusProject(const char* name = "bus.qpf") {
        ProjectState state;
        for (int i = 0; i < static_cast<int>(bus.devices().size()); ++i) {
            AddNewDevice(state);
            // Addresses are one-based: project device i takes the configuration of bus address i +
            // 1.
            state.devices.back()->cfg = bus.Find(i + 1)->data.cfg;
            state.devices.back()->cfg.msgConf.cAppPlugPlay = 2;
            state.devices.back()->cfg.deviceInfo.DeviceName = "Quelix Display";  // three alike, as on a real bus
        }
        for (int i = 0; i < 5; ++i) {
            TFatDataType r;
            r.sLinie = std::to_string(100 + i);
            r.sMelder = "1";
            r.AlText1 = "Brand " + std::to_string(i);
            r.AlText2 = "Halle " + std::to_string(i);
            state.devices.front()->FatTexte.push_back(r);
        }
        const std::string path = dir.Slash() + name;
        // EXPECT rather than ASSERT, since ASSERT cannot appear in a function returning a value;
        // the path is returned even if the save failed.
        EXPECT_TRUE(SaveProjectFile(state, path, {}, nullptr));
        return QString::fromStdString(path);
    }

    ProjectTree& tree() { return *w->findChild<ProjectTree*>(); }
    // Searches every ribbon page for the tool button bound to the command's action and switches to
    // that page so the button can be visible; returns null when no page has it.
    QToolButton* Button(Cmd c) {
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
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << "ribbon button " << int(c);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void ClickAndWait(Cmd c) {
        Click(c);
        // Waits up to twenty seconds for the command to stop running, then applies what it posted
        // to the window.
        ASSERT_TRUE(Until([&] { return !w->deviceCommands().Running(); }));
        w->DrainPosts();
    }
    void Select(QTreeWidgetItem* node) {
        ASSERT_NE(node, nullptr);
        tree().scrollToItem(node);
        // The click lands on the centre of the node's rectangle, which only holds once the scroll
        // above has brought it into view.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(node).center());
        ASSERT_EQ(tree().currentItem(), node);
    }
    // A key as the user presses it: to the widget with the focus.
    static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), mods);
    }
    template <class Pred>
    static bool Until(Pred done, int ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Handles events for up to 5 ms and sleeps 2 ms per pass; done is asked once more after
        // the deadline, so a late success still counts.
        while (!done() && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool Logged(const char* id) {
        w->DrainPosts();
        const LogModel& log = w->logPane().model();
        for (int i = 0; i < log.rowCount(); ++i)
            if (log.entry(i).id == id) return true;
        return false;
    }
    bool Shown(const char* text) {
        return std::any_of(shown.begin(), shown.end(), [&](const QString& t) { return t.contains(QString::fromUtf8(text)); });
    }

    bool pace = false;
    sim::SimBus bus;
    std::shared_ptr<sim::DeviceLogStore> logStore = std::make_shared<sim::DeviceLogStore>();
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    test::TempDir dir;
    std::unique_ptr<MainWindow> w;
    std::vector<QString> shown;
    DialogAnswer answer = DialogAnswer::Yes;
};

}  // namespace qx::ui
