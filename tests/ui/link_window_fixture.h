/*
 * Builds a tool window's link for tests on top of a simulated bus that answers over a
 * pseudo-terminal. SetUp fills the bus with devices and handlers and starts the simulator. It then
 * opens a DeviceLink on the pty's slave path, hands it to a LinkWorker, and drives that worker
 * through an OperationRunner. Dialogs never appear: each text is recorded in `shown` and answered
 * with `answer`. TearDown dismantles the link before stopping the simulator.
 */
#pragma once
// A tool window's link: a simulated bus on a pseudo-terminal, the link worker over it and an operation
// runner that keeps the GUI thread's events going while it waits, as the main window has them.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "common/qt_seams.h"
#include "link/device_link.h"
#include "link/link_worker.h"
#include "link/posix_serial_port.h"
#include "link/transfers/operation_runner.h"
#include "link/progress_dialog.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::ui {

class LinkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 2);
        sim::InstallBlockHandlers(bus);
        sim::InstallDeviceLogHandlers(bus, logStore);
        // The block and log handlers are installed on the bus before the runner starts serving it.
        sim = std::make_unique<sim::SimRunner>(bus, pty);
        sim->Start();
        lctx.lang = Lang::En;
        lctx.TargetDevAdr = 1;
        auto link = std::make_unique<DeviceLink>(
            [](const std::string& name) { return std::make_unique<PosixSerialPort>(name); }, lctx, post, dialogs);
        link->SetPortName(pty.slavePath());
        worker = std::make_unique<LinkWorker>(std::move(link), lctx, post);
        runner = std::make_unique<OperationRunner>(*worker, progress, executor, dialogs,
                                                   [this](bool v) { progress.ShowFor(v); });
        // Spins a nested event loop so GUI events keep flowing during a wait; done() is checked
        // every 5 ms and once up front, so a finished operation never enters the loop.
        runner->SetWait([](const std::function<bool()>& done) {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (done()) loop.quit();
            });
            poll.start(5);
            if (!done()) loop.exec();
        });
        // Set `answer` before triggering a dialog to choose the reply the code under test
        // receives.
        dialogs.SetPresenter([this](QWidget*, DialogKind, const QString& text) {
            shown.push_back(text);
            return answer;
        });
    }
    // The runner was built on *worker, so it is destroyed first; the simulator stops only after
    // the link is gone.
    void TearDown() override {
        dialogs.Abort();
        runner.reset();
        worker.reset();
        sim->Stop();
    }
    sim::SimDevice& Dev(int adr = 1) { return *bus.Find(adr); }

    sim::SimBus bus;
    std::shared_ptr<sim::DeviceLogStore> logStore = std::make_shared<sim::DeviceLogStore>();
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> sim;
    // Declared before the objects parented on it, so it is constructed before them and destroyed
    // after them.
    QWidget host;
    LinkContext lctx;
    PostQueue post;
    GuiDialogs dialogs{&host};
    GuiExecutor executor{&host};
    ProgressDialog progress{&host};
    std::unique_ptr<LinkWorker> worker;
    std::unique_ptr<OperationRunner> runner;
    std::vector<QString> shown;
    DialogAnswer answer = DialogAnswer::Yes;
};

}  // namespace qx::ui
