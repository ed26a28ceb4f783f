#include "link/link_worker.h"

#include <chrono>
#include <future>

namespace qx {

LinkWorker::LinkWorker(std::unique_ptr<DeviceLink> link, LinkContext& ctx, PostQueue& post, const Clock& clock)
    : link_(std::move(link)), env_{*link_, ctx, post, link_->errors(), clock} {
    thread_ = std::jthread([this](std::stop_token st) { Loop(st); });
    link_->SetOwnerThread(thread_.get_id());
}

LinkWorker::~LinkWorker() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;  // the queued jobs are dropped; whoever waits for one is let go
        jobs_.clear();
        userQueued_ = 0;
        jobStop_.request_stop();
    }
    thread_.request_stop();
    cv_.notify_all();
    thread_.join();
    // Whoever still waits on this worker leaves before its lock and condition go away.
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return waiters_ == 0; });
}

LinkWorker::Ticket LinkWorker::Post(Job job, WhenBusy whenBusy, JobKind kind) {
    Ticket ticket = 0;
    {
        std::lock_guard lock(mu_);
        // A periodic check is never stacked; a user job is refused only by another user job.
        if (whenBusy == WhenBusy::Ignore && (running_ || !jobs_.empty())) return 0;
        if (whenBusy == WhenBusy::Refuse && UserBusy()) return 0;
        jobs_.push_back({std::move(job), kind});
        if (kind == JobKind::User) ++userQueued_;
        ticket = ++posted_;
    }
    cv_.notify_all();
    return ticket;
}

void LinkWorker::WaitFor(Ticket ticket) {
    std::unique_lock lock(mu_);
    ++waiters_;
    cv_.wait(lock, [&] { return finished_ >= ticket || (stopping_ && !running_); });
    --waiters_;
    cv_.notify_all();
}

bool LinkWorker::Busy() const {
    std::lock_guard lock(mu_);
    return UserBusy();
}

void LinkWorker::WaitIdle() {
    std::unique_lock lock(mu_);
    ++waiters_;
    cv_.wait(lock, [this] { return !running_ && jobs_.empty(); });
    --waiters_;
    cv_.notify_all();
}

void LinkWorker::RequestStop() {
    std::lock_guard lock(mu_);
    jobStop_.request_stop();
}

void LinkWorker::RunAndWait(Job job) {
    std::promise<void> done;
    auto finished = done.get_future();
    const Ticket ticket = Post([&](TransferEnv& env, std::stop_token st) {
        try {
            job(env, st);
        } catch (...) {
            done.set_exception(std::current_exception());
            return;
        }
        done.set_value();
    });
    WaitFor(ticket);
    // A job dropped at shut-down never ran: nothing to hand over.
    if (finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready) finished.get();
}

void LinkWorker::Loop(std::stop_token workerStop) {
    for (;;) {
        Job job;
        std::stop_token jobToken;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, workerStop, [this] { return !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopped
            Queued next = std::move(jobs_.front());
            jobs_.pop_front();
            job = std::move(next.job);
            userRunning_ = next.kind == JobKind::User;
            if (userRunning_) --userQueued_;
            running_ = true;
            jobStop_ = std::stop_source();
            jobToken = jobStop_.get_token();
        }
        // A job that changed how errors are reported, or kept some, does not pass that on.
        link_->errors().Reset();
        try {
            job(env_, jobToken);
        } catch (const std::exception& e) {
            env_.link.MyLog(std::string("==> Exception ") + e.what());
        }
        {
            std::lock_guard lock(mu_);
            running_ = false;
            userRunning_ = false;
            ++finished_;
        }
        cv_.notify_all();
    }
}

}  // namespace qx
