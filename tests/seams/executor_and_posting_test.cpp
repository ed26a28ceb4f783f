/*
 * Tests the two seams that move work between threads. QueuedExecutor holds tasks posted from any
 * thread until its owner runs them with RunPending, calling the notify hook on each post.
 * PostQueue does the same for log lines and window events, which the front end takes with TryTake.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "seams/executor.h"
#include "seams/posting.h"

namespace qx::test {
namespace {

TEST(QueuedExecutor, RunsTasksOnTheOwnersThreadInPostingOrderAndNotifiesEachPost) {
    QueuedExecutor gui;
    std::atomic<int> notified{0};
    gui.SetNotify([&] { ++notified; });
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        EXPECT_FALSE(gui.OnFrontEndThread());
        for (int i = 0; i < 3; ++i) gui.Execute([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    });
    worker.join();
    // Posting runs nothing: the tasks wait until the owner drains them.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(gui.RunPending(), 3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    // With the queue empty, the bounded drain runs nothing and returns 0.
    EXPECT_EQ(gui.RunPendingFor(10), 0);
}

TEST(PostQueue, NotifiesEveryPostSoAFrontEndNeverPolls) {
    PostQueue q;
    std::vector<Posted> seen;
    // The notify runs on the posting thread: it only schedules, the front end takes on its own.
    QueuedExecutor gui;
    // Each notify schedules exactly one TryTake. So each posted item is taken once, in posting
    // order, on the thread that calls RunPending.
    q.SetNotify([&] { gui.Execute([&] { seen.push_back(*q.TryTake()); }); });
    std::thread worker([&] {
        q.PostLogLine("I eins");
        q.PostEvent(WindowEventKind::PortState, 3);
    });
    worker.join();
    gui.RunPending();
    EXPECT_EQ(seen, (std::vector<Posted>{{PostKind::LogLine, "I eins"},
                                         {PostKind::Event, {}, {WindowEventKind::PortState, 3}}}));
}

}  // namespace
}  // namespace qx::test
