/*
 * Each test runs a simulated bus of three devices with block handlers behind a pseudo-terminal,
 * and Open then builds the main window on that terminal's slave path. SetUp starts the simulator
 * runner before any window exists, and TearDown destroys the window before stopping the runner.
 * The window's dialog presenter records every box in `shown` and answers it: OK/Cancel boxes
 * always get Ok, and all others get Yes or No according to `yes`. The helpers find ribbon controls
 * by their action, bring the matching ribbon page forward before clicking, and poll the event loop
 * until a condition holds.
 */
#pragma once
// The main window as quelixpro opens it, against a simulated bus of three devices on a pseudo-terminal,
// and the user's hands: ribbon buttons and switches, tree nodes, message boxes answered and recorded
// with their captions.
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

#include "block_handlers.h"
#include "model/project_file_writer.h"
#include "pty_link.h"
#include "settings/temp_dir.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::ui::test {

class OpenedMainWindow : public ::testing::Test {
protected:
    // One recorded message box; Shown() searches only its `text`.
    struct Box {
        DialogKind kind;
        QString caption;  // empty: the program's name
        QString text;
    };

    void SetUp() override {
        sim::AddDefaultDevices(bus, 3);
        sim::InstallBlockHandlers(bus);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
    }
    // The window is destroyed before the runner stops, the reverse of the order they were started
    // in.
    void TearDown() override {
        w.reset();
        runner->Stop();
    }

    // Must run after SetUp, since the port comes from the pty's slave path; the helpers below all
    // dereference `w`, so they need Open first.
    void Open(const QStringList& projects = {}, Lang lang = Lang::En) {
        ShellSetup s;
        s.dataFolder = dir.Slash();
        s.settings.languageId = IdOfLang(lang);
        s.settings.pathProjects = dir.path().string();
        s.portName = pty.slavePath();
        s.port.ComPort = s.portName;
        SilentDialogs quiet;
        s.catalogue = AppServices(s.dataFolder).Catalogue(quiet, lang);
        w = OpenMainWindow(s, {});
        w->dialogs().SetCaptionedPresenter([this](QWidget*, DialogKind kind, const QString& caption, const QString& text) {
            shown.push_back({kind, caption, text});
            if (kind == DialogKind::OkCancel) return DialogAnswer::Ok;
            return yes ? DialogAnswer::Yes : DialogAnswer::No;
        });
        w->resize(1280, 720);
        // Projects passed here open as start parameters before the start page is hidden.
        w->OpenStartParameters(projects);
        w->ShowStartPage(false);
    }
    // A project of the bus's three devices; `edit` shapes it before it is saved.
    QString Project(const std::function<void(ProjectState&)>& edit) {
        ProjectState state;
        for (int i = 0; i < 3; ++i) {
            AddNewDevice(state);
            // Project device i takes the configuration of bus device i + 1, so the project matches
            // bus devices 1 to 3.
            state.devices.back()->cfg = bus.Find(i + 1)->data.cfg;
        }
        edit(state);
        const std::string path = dir.Slash() + "project.qpf";
        // A failed save is recorded as a test failure, but the path is still returned.
        EXPECT_TRUE(SaveProjectFile(state, path, {}, nullptr));
        return QString::fromStdString(path);
    }

    // Finds the tool button whose default action is the command's and switches the ribbon to that
    // page first, so the button can be visible; returns nullptr when no page has one.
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
        ASSERT_NE(b, nullptr) << "ribbon button " << int(c);
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << "ribbon button " << int(c);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A switch of the ribbon (a check box), clicked.
    void Toggle(Cmd c) {
        Ribbon& r = w->ribbon();
        // Switches are check boxes not tied to the action, so they are matched by the action's
        // trimmed caption.
        const QString caption = r.action(c)->text().trimmed();
        for (int i = 0; i < r.count(); ++i)
            for (QCheckBox* b : r.widget(i)->findChildren<QCheckBox*>())
                if (b->text().trimmed() == caption) {
                    r.setCurrentIndex(i);
                    QApplication::processEvents();
                    ASSERT_TRUE(b->isVisible() && b->isEnabled());
                    // The click lands 8 pixels from the left edge at mid-height, not at the
                    // widget's centre.
                    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
                    return;
                }
        FAIL() << "no switch for " << int(c);
    }
    // No null check, so the window must contain a ProjectTree.
    ProjectTree& Tree() { return *w->findChild<ProjectTree*>(); }
    // A node of the project tree, clicked; whether the tree went there.
    bool Select(QTreeWidgetItem* node) {
        EXPECT_NE(node, nullptr);
        if (!node) return false;
        Tree().scrollToItem(node);
        // Scrolling first puts the item's visual rect inside the viewport, where the click is
        // aimed.
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualItemRect(node).center());
        return Tree().currentItem() == node;
    }
    template <class Pred>
    static bool Until(Pred done, int ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool Idle() { return !w->deviceCommands().Running(); }
    bool Shown(const QString& part) const {
        return std::any_of(shown.begin(), shown.end(), [&](const Box& b) { return b.text.contains(part); });
    }

    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    qx::test::TempDir dir;
    std::unique_ptr<MainWindow> w;
    std::vector<Box> shown;
    // Answer for every box except OK/Cancel; a test sets it false to answer No.
    bool yes = true;
};

}  // namespace qx::ui::test
