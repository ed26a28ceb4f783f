/*
 * Checks the GUI seams that let a worker thread reach the GUI thread. GuiDialogs::Show called on a
 * worker blocks until the presenter has answered on the GUI thread, or until Abort releases it
 * with Cancel. PostQueue with PostPump, and GuiExecutor, deliver log lines and tasks in the order
 * posted once GUI events are processed.
 */
#include "common/qt_seams.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace qx::ui {
namespace {

// Runs the GUI thread's events until `done` or a second has passed.
template <class Pred>
bool ProcessUntil(Pred done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

TEST(QtSeams, WorkerQuestionIsAnsweredOnTheGuiThreadWhileTheWorkerWaits) {
    QWidget window;
    GuiDialogs dialogs(&window);
    std::thread::id shownOn;
    dialogs.SetPresenter([&](QWidget*, DialogKind kind, const QString& text) {
        shownOn = std::this_thread::get_id();
        EXPECT_EQ(kind, DialogKind::YesNo);
        // The \r\n passed to Show reaches the presenter as \n.
        EXPECT_EQ(text, QStringLiteral("a\nb"));
        return DialogAnswer::No;
    });
    // Written on the worker and polled on the GUI thread, hence atomic; answer itself is read only
    // after join.
    std::atomic<bool> answered{false};
    DialogAnswer answer = DialogAnswer::Ok;
    std::thread worker([&] {
        answer = dialogs.Show(DialogKind::YesNo, "a\r\nb");
        answered = true;
    });
    // The question is answered only while this thread processes events, so the worker is joined
    // after the wait, not before.
    EXPECT_TRUE(ProcessUntil([&] { return answered.load(); }));
    worker.join();
    EXPECT_EQ(answer, DialogAnswer::No);
    // The presenter ran on the test's own thread, the GUI thread, not on the worker.
    EXPECT_EQ(shownOn, std::this_thread::get_id());
}

TEST(QtSeams, AbortReleasesAWaitingWorker) {
    QWidget window;
    GuiDialogs dialogs(&window);
    dialogs.SetPresenter([](QWidget*, DialogKind, const QString&) { return DialogAnswer::Yes; });
    DialogAnswer answer = DialogAnswer::Ok;
    std::thread worker([&] { answer = dialogs.Show(DialogKind::YesNo, "?"); });
    dialogs.Abort();  // the GUI thread never gets to the question
    worker.join();
    // An aborted question returns Cancel, not the presenter's Yes.
    EXPECT_EQ(answer, DialogAnswer::Cancel);
}

TEST(QtSeams, PostsAndTasksArriveInOrderOnTheGuiThread) {
    QObject context;
    PostQueue queue;
    std::vector<std::string> seen;
    PostPump pump(queue, [&](const Posted& p) { seen.push_back(p.text); }, &context);
    GuiExecutor executor(&context);
    std::vector<int> tasks;
    std::thread worker([&] {
        // Log lines and tasks are interleaved from one worker; each stream must still keep its own
        // order.
        for (int i = 0; i < 100; ++i) {
            queue.PostLogLine("I " + std::to_string(i));
            executor.Execute([&tasks, i] { tasks.push_back(i); });
        }
    });
    // The worker is joined before any event is processed, so all 100 of each are queued before the
    // first is delivered.
    worker.join();
    EXPECT_TRUE(ProcessUntil([&] { return seen.size() == 100 && tasks.size() == 100; }));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], "I " + std::to_string(i));
        EXPECT_EQ(tasks[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
}  // namespace qx::ui
