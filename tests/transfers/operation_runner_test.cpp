/*
 * Tests OperationRunner, which runs user operations as jobs on a LinkWorker thread and reports
 * back through a front-end executor. Each test builds a worker from the fixture's link, context,
 * post sink and fake clock. It then drives the runner, or posts raw jobs to the worker, and checks
 * the recorded show/hide calls, the shown messages and the posted log lines. Gates made from
 * shared futures hold a job on the worker, so the busy, queueing, refusal and shut-down paths are
 * checked however the threads are scheduled.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "link/plug_events.h"
#include "link/transfers/operation_runner.h"
#include "seams/front_end_dialogs.h"
#include "sample_device.h"
#include "transfer_fixture.h"

namespace qx::test {
namespace {

class OperationRunnerTest : public TransferFixture {
protected:
    // Each value the runner passes to its show callback, in order; a single operation is expected
    // to record {true, false}.
    std::vector<bool> shown;
    // Front-end executor handed to the runner; tests that must see what reaches the front end's
    // thread build a QueuedExecutor of their own instead.
    InlineExecutor frontEnd;
    // Kept in the fixture so tests can post jobs to the worker directly, or reset it to shut it
    // down.
    std::unique_ptr<LinkWorker> worker;
    // Moves the fixture's link into the new worker, so a test calls this at most once; the last
    // callback advances the fake clock instead of sleeping.
    std::unique_ptr<OperationRunner> MakeRunner() {
        worker = std::make_unique<LinkWorker>(std::move(link), ctx, post, clock);
        return std::make_unique<OperationRunner>(
            *worker, progress, frontEnd, dialogs, [this](bool v) { shown.push_back(v); },
            [this](int ms) { clock.Advance(ms); });
    }
};

TEST_F(OperationRunnerTest, RunsOnTheWorkerAndShowsTheDialogAround) {
    auto runner = MakeRunner();
    std::thread::id ran;
    EXPECT_TRUE(runner->Run([&](TransferEnv&, Progress* p) {
        ran = std::this_thread::get_id();
        // The job reports success only if it got a progress and the shared context points at the
        // fixture's progress while it runs.
        return p != nullptr && ctx.progress == &progress;
    }));
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(OperationRunnerTest, OneOperationAtATime) {
    auto runner = MakeRunner();
    std::promise<void> release;
    // Shared so the job can copy it; the job blocks until release.set_value(), which keeps the
    // runner busy.
    auto gate = release.get_future().share();
    ASSERT_TRUE(runner->Start([gate](TransferEnv&, Progress*) {
        gate.wait();
        return true;
    }));
    EXPECT_TRUE(runner->Busy());
    // Refused while the first job holds the worker, and the refusal is shown as ERR9088.
    EXPECT_FALSE(runner->Start([](TransferEnv&, Progress*) { return true; }));
    EXPECT_TRUE(ShownContains("ERR9088"));
    release.set_value();
    runner->Wait();
    EXPECT_FALSE(runner->Busy());
}

// A port check in the background must not refuse what the user asked for (a trace start, a clock read):
// the user's job waits behind it. A periodic check is never stacked behind anything.
TEST_F(OperationRunnerTest, ABackgroundCheckQueuesTheUsersJobInsteadOfRefusingIt) {
    auto runner = MakeRunner();
    std::promise<void> release;
    auto gate = release.get_future().share();
    // A background job queued on the idle worker gets a non-zero ticket and holds the worker until
    // release.
    ASSERT_NE(worker->Post([gate](TransferEnv&, std::stop_token) { gate.wait(); }, LinkWorker::WhenBusy::Queue,
                           LinkWorker::JobKind::Background),
              0u);
    // Busy counts only the runner's own operations, not a background job.
    EXPECT_FALSE(runner->Busy());
    // With WhenBusy::Ignore a second background job is not queued and gets ticket 0.
    EXPECT_EQ(worker->Post([](TransferEnv&, std::stop_token) {}, LinkWorker::WhenBusy::Ignore,
                           LinkWorker::JobKind::Background),
              0u);
    std::atomic<bool> ran{false};
    // Accepted without a message: the user's job waits behind the background one.
    ASSERT_TRUE(runner->Start([&ran](TransferEnv&, Progress*) { return ran = true; }));
    EXPECT_FALSE(ShownContains("ERR9088"));
    EXPECT_TRUE(runner->Busy()) << "the user's job waits";
    EXPECT_FALSE(runner->Start([](TransferEnv&, Progress*) { return true; })) << "and refuses a second one";
    release.set_value();
    runner->Wait();
    EXPECT_TRUE(ran);
}

TEST_F(OperationRunnerTest, EarlierCancelDoesNotStopTheNextOperation) {
    Dev().data.cfg.deviceInfo.BlueUserArr[0].szUser = "anna";
    auto runner = MakeRunner();
    // A cancel flag left set by an earlier operation; the read below must still succeed and return
    // the device's user.
    progress.UserCancel = true;
    TBlueUsrArray users{};
    EXPECT_TRUE(runner->ReadBlueUser(users, 1));
    EXPECT_EQ(users[0].szUser, "anna");
}

TEST_F(OperationRunnerTest, ReadConfigNeedsTheDeviceInformationFirst) {
    Dev().data.cfg.deviceConf.szDeviceName = "Pforte";
    auto runner = MakeRunner();
    TDevCfg cfg;
    ASSERT_TRUE(runner->ReadConfig(cfg, 1));
    EXPECT_EQ(cfg.deviceConf.szDeviceName, "Pforte");
    EXPECT_EQ(cfg.deviceInfo.szFirmware, Dev().data.cfg.deviceInfo.szFirmware);

    // The device stops answering information requests, so the second ReadConfig fails at its first
    // step.
    SilenceFrom('A', 1);
    // Forgets the 'B' frames seen so far, so the check below counts only those of the failed call.
    seen.erase('B');
    // A marker that must survive the failed read: cfg is left as it was.
    cfg.deviceConf.szDeviceName = "keep";
    EXPECT_FALSE(runner->ReadConfig(cfg, 1));
    EXPECT_EQ(SentFrames('B'), 0);
    EXPECT_EQ(cfg.deviceConf.szDeviceName, "keep");
}

// A composite command reports a device that does not answer in its own words: the link's message is
// kept (and still logged), and the next job shows its messages again.
TEST_F(OperationRunnerTest, AJobCollectsTheLinksMessagesInsteadOfShowingThem) {
    auto runner = MakeRunner();
    SilenceFrom('B', 1);
    std::vector<std::string> kept;
    const bool ok = runner->Run([&](TransferEnv& env, Progress* p) {
        // For this scope the link's errors are collected rather than shown; TakeCollected hands
        // them to the job before the scope ends.
        ErrorPolicy::Scope collect(env.link.errors(), ErrorReport::Collect);
        TDevCfg cfg;
        const bool read = BlockTransfers(env).ReadConfig(cfg, 1, p);
        kept = env.link.errors().TakeCollected();
        return read;
    });
    EXPECT_FALSE(ok);
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(kept.front().find("ERR9123"), std::string::npos);
    EXPECT_TRUE(dialogs.Snapshot().empty());
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "ERR9123"));

    TDevCfg cfg;
    // After the scope has ended, a plain ReadConfig shows its error again.
    EXPECT_FALSE(runner->ReadConfig(cfg, 1));
    EXPECT_TRUE(ShownContains("ERR9123"));
}

TEST_F(OperationRunnerTest, ZelvarQWriteHandsTheDevicesChecksumBackToTheProject) {
    auto runner = MakeRunner();
    TCfgZelvarQ z = Sample().zq;
    // Zeroed so the check below proves the write filled it in from the device.
    z.CSzelvarQ = 0;
    ASSERT_TRUE(runner->WriteZelvarQ(z, 1));
    EXPECT_NE(z.CSzelvarQ, 0);
    EXPECT_EQ(z.CSzelvarQ, Dev().data.cfgZelvarQ.CSzelvarQ);
}

TEST_F(OperationRunnerTest, FirmwareStartsOnlyAfterOk) {
    auto runner = MakeRunner();
    int runs = 0;
    // First question answered Cancel, second Ok; the cancelled call must not run its job.
    dialogs = ScriptedDialogs({DialogAnswer::Cancel, DialogAnswer::Ok});
    EXPECT_FALSE(runner->WriteFirmware([&](TransferEnv&, Progress*) { return ++runs > 0; }));
    EXPECT_TRUE(runner->WriteFirmware([&](TransferEnv&, Progress*) { return ++runs > 0; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialogs.shown[0].text, "Start writing firmware");
    // Shown and hidden once: the cancelled attempt never showed progress.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// A result arrives while its job still holds the worker: the caller's next operation must not be refused.
TEST_F(OperationRunnerTest, OperationsOneAfterAnotherAreNeverRefused) {
    auto runner = MakeRunner();
    // Repeated 300 times so that a result arriving before the worker is free again is likely to
    // occur at least once.
    for (int i = 0; i < 300; ++i) {
        worker->RunAndWait([](TransferEnv&, std::stop_token) {});
        ASSERT_TRUE(runner->Run([](TransferEnv&, Progress*) { return true; })) << "refused at " << i;
    }
    EXPECT_FALSE(ShownContains("ERR9088"));
}

// At shut-down a queued job is dropped and whoever waits for it is let go, after the running job ended.
TEST_F(OperationRunnerTest, ShutdownLetsTheWaitersOfDroppedJobsGo) {
    // Only a worker here: the test posts its jobs directly.
    worker = std::make_unique<LinkWorker>(std::move(link), ctx, post, clock);
    LinkWorker* w = worker.get();
    std::promise<void> release;
    auto gate = release.get_future().share();
    std::atomic<bool> runningEnded{false}, droppedRan{false}, shutdownBegun{false};
    // Spins until the shut-down requests a stop, then stays in the job until release.
    const auto running = w->Post([&, gate](TransferEnv&, std::stop_token stop) {
        // The shut-down asks the running job to stop once it has dropped the queue.
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shutdownBegun = true;
        gate.wait();
        runningEnded = true;
    });
    // Queued behind the running job; the shut-down must drop it unrun.
    const auto dropped = w->Post([&](TransferEnv&, std::stop_token) { droppedRan = true; });
    // Each waiter reports whether the running job had ended by the time its WaitFor returned.
    const auto waitFor = [&](LinkWorker::Ticket t) {
        return std::async(std::launch::async, [&, t] {
            w->WaitFor(t);
            return runningEnded.load();
        });
    };
    auto forRunning = waitFor(running);
    auto forDropped = waitFor(dropped);
    // Real-time pause so both waiters are likely to be inside WaitFor before the shut-down starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Reset on another thread because destroying the worker blocks until the running job ends.
    auto shutdown = std::async(std::launch::async, [&] { worker.reset(); });
    while (!shutdownBegun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The running job is still held by the gate, so its waiter must still be blocked.
    EXPECT_NE(forRunning.wait_for(std::chrono::milliseconds(0)), std::future_status::ready) << "let go too early";
    release.set_value();
    ASSERT_EQ(forRunning.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    ASSERT_EQ(forDropped.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_TRUE(forRunning.get());
    forDropped.get();
    shutdown.get();
    EXPECT_FALSE(droppedRan);
}

TEST_F(OperationRunnerTest, ThePortSeesOneOperationAtATimeWhateverThreadAsks) {
    Dev().data.cfg.deviceInfo.BlueUserArr[0].szUser = "anna";
    auto runner = MakeRunner();
    std::mutex mu;
    std::vector<std::string> seenOnPort;
    const auto note = [&](std::string what) {
        std::lock_guard lock(mu);
        seenOnPort.push_back(std::move(what));
    };
    // The read stalls on its first frame until the other thread has asked for a re-check and a new port.
    std::promise<void> asked;
    auto askedDone = asked.get_future().share();
    // Frames whose command byte is 'U' stall until the other thread has posted both jobs; each
    // frame's command letter is then recorded.
    wire->SetResponder([&](const Bytes& b) {
        if (b.size() > 3 && b[2] == 'U' && askedDone.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            ADD_FAILURE() << "the other thread never asked";
        note(b.size() > 2 ? std::string(1, static_cast<char>(b[2])) : "?");
        return Respond(b);
    });
    TBlueUsrArray users{};
    auto read = std::async(std::launch::async, [&] {
        note("read begins");
        const bool ok = runner->ReadBlueUser(users, 1);
        return ok;
    });
    std::thread other([&] {
        while (!worker->Busy()) std::this_thread::yield();
        worker->Post([&](TransferEnv& e, std::stop_token) {
            note("re-check");
            e.link.CheckConnection();
        });
        worker->Post([&](TransferEnv& e, std::stop_token) {
            note("port change");
            e.link.SetPortName("MEM");
        });
        asked.set_value();
    });
    other.join();
    ASSERT_TRUE(read.get());
    // Drains the re-check and port-change jobs queued behind the read.
    worker->WaitIdle();
    EXPECT_EQ(users[0].szUser, "anna");
    // Every frame of the read lies before the re-check, and the port changed last.
    const auto at = [&](const std::string& what) {
        // Index of the first matching entry, or the list's size when none matches.
        return std::find(seenOnPort.begin(), seenOnPort.end(), what) - seenOnPort.begin();
    };
    const auto recheck = at("re-check");
    ASSERT_LT(recheck, static_cast<long>(seenOnPort.size()));
    EXPECT_LT(at("U"), recheck);
    // No 'U' frame appears at or after the re-check.
    EXPECT_EQ(std::find(seenOnPort.begin() + recheck, seenOnPort.end(), "U"), seenOnPort.end());
    EXPECT_LT(recheck, at("port change"));
}

// A plug event from the monitor's thread waits for the running transfer and starts the re-check on the worker.
TEST_F(OperationRunnerTest, APlugEventIsAJobBehindTheRunningTransfer) {
    auto runner = MakeRunner();
    std::promise<void> release;
    auto gate = release.get_future().share();
    // Starts true so the expectation fails if the job never records the timer state.
    std::atomic<bool> timerDuringRead{true};
    ASSERT_TRUE(runner->Start([&](TransferEnv& env, Progress*) {
        gate.wait();
        timerDuringRead = env.link.TimerRunning();
        return true;
    }));
    // The handler returns while the user job is still gated, so the join below finishes before
    // release: a plug event only queues a job.
    std::thread monitor([&] { PlugEventHandler(*worker, PlugEvent::Arrived)("USB Serial", "/dev/ttyUSB0", ""); });
    monitor.join();
    release.set_value();
    bool timerAfter = false;
    // Runs after the queued plug job, so it sees the timer that the re-check started.
    worker->RunAndWait([&](TransferEnv& env, std::stop_token) { timerAfter = env.link.TimerRunning(); });
    EXPECT_FALSE(timerDuringRead);
    EXPECT_TRUE(timerAfter);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "TRC2802 USB Neues USB Geraet gefunden >USB Serial<"));
}

TEST_F(OperationRunnerTest, ResultsAndProgressReachTheFrontEndThreadInOrder) {
    // Holds front-end tasks until RunPending, so the test can see that nothing reached the front
    // end before then.
    QueuedExecutor gui;
    worker = std::make_unique<LinkWorker>(std::move(link), ctx, post, clock);
    std::vector<std::string> events;
    // Records each progress call so the order of label, range and position can be compared with
    // show, hide and the result.
    struct Dialog : Progress {
        std::vector<std::string>* events;
        void SetLabel(const std::string& t) override { events->push_back("label " + t); }
        void SetRange(int m) override { events->push_back("range " + std::to_string(m)); }
        void SetPosition(int p) override { events->push_back("pos " + std::to_string(p)); }
    } dialog;
    dialog.events = &events;
    const auto guiThread = std::this_thread::get_id();
    OperationRunner runner(
        *worker, dialog, gui, dialogs, [&](bool v) { events.push_back(v ? "show" : "hide"); }, [](int) {});
    // The job holds the worker until the refusals below are done, however the threads are scheduled.
    std::promise<void> release;
    auto gate = release.get_future().share();
    // Runs the job on the worker and hands its result to the callback on the front end.
    ASSERT_TRUE(runner.Submit<std::string>(
        [gate](TransferEnv&, Progress* p) {
            gate.wait();
            p->SetRange(2);
            p->SetPosition(1);
            return std::string("fertig");
        },
        [&](std::string r) {
            EXPECT_EQ(std::this_thread::get_id(), guiThread);
            events.push_back("done " + r);
        }));
    // Refused while busy: the message is shown on the front end's thread, a silent refusal shows nothing.
    EXPECT_FALSE(runner.Submit<int>([](TransferEnv&, Progress*) { return 1; }, {}));
    EXPECT_FALSE(runner.Submit<int>([](TransferEnv&, Progress*) { return 1; }, {}, LinkWorker::WhenBusy::Ignore));
    release.set_value();
    runner.Wait();
    // Progress, show/hide and the result all go through the queued executor.
    EXPECT_TRUE(events.empty());  // nothing runs on the worker's side of the front end
    gui.RunPending();
    // The label is set before show, the job's progress follows, and the result comes after hide.
    EXPECT_EQ(events, (std::vector<std::string>{"label Data Transfer", "show", "range 2", "pos 1", "hide",
                                                "done fertig"}));
    EXPECT_EQ(dialogs.Snapshot().size(), 1u);
    EXPECT_TRUE(ShownContains("ERR9088"));
}

TEST_F(OperationRunnerTest, AQuestionIsAnsweredByTheFrontEndAndShutdownCancelsAnOpenOne) {
    QueuedExecutor gui;
    ScriptedDialogs boxes({DialogAnswer::No});
    // Routes questions from the worker to the queued front end; BuildLink rebuilds the fixture's
    // link with these dialogs.
    FrontEndDialogs asked(boxes, gui);
    BuildLink(asked);
    worker = std::make_unique<LinkWorker>(std::move(link), ctx, post, clock);
    // Posts a job that asks a YesNo question and returns the future of its answer.
    const auto ask = [&](const char* text) {
        auto answer = std::make_shared<std::promise<DialogAnswer>>();
        auto future = answer->get_future();
        worker->Post([answer, text](TransferEnv& e, std::stop_token) {
            answer->set_value(e.dialogs.Show(DialogKind::YesNo, text));
        });
        return future;
    };
    auto first = ask("Weiter?");
    // Pumps the front end up to 50 times until the first question is answered.
    for (int i = 0; i < 50 && first.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
        gui.RunPendingFor(100);
    ASSERT_EQ(first.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_EQ(first.get(), DialogAnswer::No);

    auto second = ask("Noch einmal?");
    const auto t0 = std::chrono::steady_clock::now();
    // Answers the open question with Cancel without the front end running.
    asked.AbortPending();
    ASSERT_EQ(second.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_EQ(second.get(), DialogAnswer::Cancel);
    // Well under a second, so the abort did not wait for a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    gui.RunPending();  // a question answered by the shut-down is never shown afterwards
    const auto shown = boxes.Snapshot();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Weiter?");
    // The worker and its link use asked, boxes and gui, so they are destroyed while those locals
    // still exist.
    worker.reset();
}

}  // namespace
}  // namespace qx::test
