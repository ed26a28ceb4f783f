#pragma once
// The one owner of the device link and so of the serial port. Everything that touches the port is a
// job on this worker's thread, one at a time: transfers, streams, the port re-check, port changes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "link/device_link.h"
#include "link/transfers/transfer_steps.h"

namespace qx {

class LinkWorker {
public:
    // What a job does when another one runs or waits: refused with a message by the caller, refused
    // without a word, or queued behind it.
    enum class WhenBusy { Refuse, Ignore, Queue };
    // A background job (a port check, a plug event) is short and never makes the worker busy for the
    // user's jobs: a trace start or a tool window's read is queued behind it instead of refused.
    enum class JobKind { User, Background };
    // A stream job watches the stop token; transfers watch the user's Cancel as before.
    using Job = std::function<void(TransferEnv& env, std::stop_token stop)>;

    // The link's dialogs are the jobs' dialogs; each job starts with errors shown (`ErrorPolicy`).
    LinkWorker(std::unique_ptr<DeviceLink> link, LinkContext& ctx, PostQueue& post,
               const Clock& clock = SystemClock::Instance());
    // Waits for the running job (a stream is asked to stop) and drops the queued ones.
    ~LinkWorker();
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    // A job's number, counted from 1; 0 for a refused job.
    using Ticket = std::uint64_t;
    // 0 when the job was refused: Refuse while a user job runs or waits, Ignore while any job does.
    Ticket Post(Job job, WhenBusy whenBusy = WhenBusy::Queue, JobKind kind = JobKind::User);
    // A user job runs or waits (background jobs do not count).
    bool Busy() const;
    void WaitIdle();
    // Until that job has run and the worker is done with it (a job that ends by handing over its
    // result has not yet freed the worker when the result arrives).
    void WaitFor(Ticket ticket);
    // Asks the running job to stop (its stop token); queued jobs still run.
    void RequestStop();
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Runs `job` on the worker and waits for it (queued behind what is there).
    void RunAndWait(Job job);
    // Shared run-time values (language, target address, the user's Cancel); not the port.
    LinkContext& context() const { return env_.ctx; }

private:
    void Loop(std::stop_token workerStop);
    bool UserBusy() const { return userRunning_ || userQueued_ > 0; }  // mu_ held

    struct Queued {
        Job job;
        JobKind kind;
    };

    std::unique_ptr<DeviceLink> link_;
    TransferEnv env_;
    mutable std::mutex mu_;
    std::condition_variable_any cv_;
    std::deque<Queued> jobs_;
    bool running_ = false;
    bool userRunning_ = false;
    int userQueued_ = 0;
    Ticket posted_ = 0;
    Ticket finished_ = 0;  // jobs are run in ticket order
    bool stopping_ = false;
    int waiters_ = 0;  // in WaitFor or WaitIdle
    std::stop_source jobStop_;
    std::jthread thread_;
};

}  // namespace qx
