#pragma once
// Where work meant for the front end runs: inline for the command line and tests, or queued for a
// front end that owns a thread of its own (a GUI drains the queue on that thread, in order).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qx {

class Executor {
public:
    using Task = std::function<void()>;
    virtual ~Executor() = default;
    virtual void Execute(Task task) = 0;
    // True on the thread the tasks run on: work for the front end may then run at once.
    virtual bool OnFrontEndThread() const = 0;
};

class InlineExecutor : public Executor {
public:
    void Execute(Task task) override { task(); }
    bool OnFrontEndThread() const override { return true; }
};

// Tasks wait in order until the owner's thread runs them. The notify callback (called on the
// posting thread) lets an event loop schedule a drain instead of polling.
class QueuedExecutor : public Executor {
public:
    QueuedExecutor() : owner_(std::this_thread::get_id()) {}
    void Execute(Task task) override;
    bool OnFrontEndThread() const override { return std::this_thread::get_id() == owner_; }
    void SetNotify(std::function<void()> notify);
    // Runs what is queued now; tasks queued meanwhile wait for the next call. Returns the count.
    int RunPending();
    // Waits up to timeoutMs for at least one task, then runs what is queued.
    int RunPendingFor(int timeoutMs);

private:
    std::thread::id owner_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    std::function<void()> notify_;
};

}  // namespace qx
