/*
 * Queues tasks under a mutex, wakes RunPendingFor waiters and calls the notify hook on the posting
 * thread. RunPending swaps the queue out, so tasks run without the lock and may queue more.
 */
#include "seams/executor.h"

#include <chrono>

namespace qx {

void QueuedExecutor::Execute(Task task) {
    std::function<void()> notify;
    {
        std::lock_guard lock(mu_);
        tasks_.push_back(std::move(task));
        notify = notify_;
    }
    cv_.notify_all();
    // Called after the lock is released, so the hook may post or drain without deadlocking.
    if (notify) notify();
}

void QueuedExecutor::SetNotify(std::function<void()> notify) {
    std::lock_guard lock(mu_);
    notify_ = std::move(notify);
}

int QueuedExecutor::RunPending() {
    std::deque<Task> now;
    {
        std::lock_guard lock(mu_);
        now.swap(tasks_);
    }
    for (auto& t : now) t();
    return static_cast<int>(now.size());
}

int QueuedExecutor::RunPendingFor(int timeoutMs) {
    {
        std::unique_lock lock(mu_);
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !tasks_.empty(); });
    }
    return RunPending();
}

}  // namespace qx
