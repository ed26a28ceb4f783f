/*
 * Queues posts from any thread in arrival order under one mutex, and the receiver takes one, waits
 * for one, or takes all at once. Each push wakes one waiting Take and then runs the notify hook.
 */
#include "seams/posting.h"

#include <chrono>

namespace qx {

void PostQueue::Post(PostKind kind, std::string text) {
    // A 300-byte text keeps its first 255 bytes.
    if (text.size() > kPostedTextMax) text.resize(kPostedTextMax);
    Push({kind, std::move(text)});
}

void PostQueue::PostEvent(WindowEvent event) { Push({PostKind::Event, {}, event}); }

void PostQueue::Push(Posted p) {
    std::function<void()> notify;
    {
        std::lock_guard lock(mu_);
        q_.push_back(std::move(p));
        // The hook is copied under the lock and called after release, so a hook that posts or
        // takes again does not deadlock on mu_.
        notify = notify_;
    }
    cv_.notify_one();
    if (notify) notify();
}

void PostQueue::SetNotify(std::function<void()> notify) {
    std::lock_guard lock(mu_);
    notify_ = std::move(notify);
}

std::optional<Posted> PostQueue::TryTake() {
    std::lock_guard lock(mu_);
    if (q_.empty()) return std::nullopt;
    Posted p = std::move(q_.front());
    q_.pop_front();
    return p;
}

std::optional<Posted> PostQueue::Take(int timeoutMs) {
    std::unique_lock lock(mu_);
    if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !q_.empty(); })) return std::nullopt;
    Posted p = std::move(q_.front());
    q_.pop_front();
    return p;
}

std::vector<Posted> PostQueue::TakeAll() {
    std::lock_guard lock(mu_);
    std::vector<Posted> all(std::make_move_iterator(q_.begin()), std::make_move_iterator(q_.end()));
    q_.clear();
    return all;
}

}  // namespace qx
