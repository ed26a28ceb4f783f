#pragma once
// One device session of the command line: the link on --port with the front end's seams, the
// operation runner the transfers go through, and the posted lines shown at the end.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cli_context.h"
#include "cli_dialogs.h"
#include "commands/device_command_jobs.h"
#include "link/device_link.h"
#include "link/link_worker.h"
#include "link/transfers/operation_runner.h"
#include "seams/executor.h"

namespace qx::cli {

// A wait for the device of more than a second shows one status line on a terminal's stderr: what is
// waited for, for how long, and the re-sends so far. Fed by the transfer log's lines.
class WaitStatus {
public:
    static constexpr auto kShowAfter = std::chrono::seconds(1);

    WaitStatus(const LinkContext& link, Lang lang);
    ~WaitStatus();
    void OnLogLine(const std::string& line);  // from the link worker
    void SetLabel(const std::string& label);
    // Removes the line (before other output on the same terminal line).
    void Clear();
    // "Establishing connection: waiting for device 3 to answer, 4 s, 2 re-sends (Ctrl-C cancels)"
    static std::string Text(const std::string& label, int address, int seconds, int resends, Lang lang);

private:
    void Tick();
    void ClearLocked();

    const LinkContext& link_;
    Lang lang_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool stop_ = false, waiting_ = false, drawn_ = false;
    std::string label_, lastFrame_;
    int resends_ = 0;
    std::chrono::steady_clock::time_point since_;
    std::thread ticker_;
};

// Label changes on stderr with -v. A long transfer shows its progress on stderr: a bar redrawn in
// place on a terminal, else a plain line every tenth.
class CliProgress : public Progress {
public:
    static constexpr int kLongRange = 1000;  // steps from which a transfer counts as long (not a block read)

    CliProgress(bool verbose, bool terminal, WaitStatus* status = nullptr);
    ~CliProgress() override { EndBar(); }
    void SetLabel(const std::string& text) override;
    void SetRange(int max) override;
    void SetPosition(int pos) override;

    // "label [#####-----] 120/4860  95.2/s  0:49 left"
    static std::string BarText(const std::string& label, int pos, int max, double seconds);

private:
    void EndBar();

    bool verbose_, terminal_;
    WaitStatus* status_;
    std::string label_;
    int max_ = 0, shownTenth_ = -1;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};

class DeviceSession {
public:
    explicit DeviceSession(CliContext& ctx);
    ~DeviceSession();

    // False (with ERR9144 and exit code 2) when no port was given. Without --port the configuration
    // program's port setting is taken, unless the command has a line of its own (`fromSettings` false).
    static bool NeedPort(CliContext& ctx, bool fromSettings = true);

    // Runs `job` on the link worker, the one owner of the port, and waits for it.
    void OnLink(const LinkWorker::Job& job) { worker_->RunAndWait(job); }
    LinkContext& context() { return lctx_; }
    OperationRunner& runner() { return *runner_; }
    PostQueue& post() { return post_; }
    UserDialogs& dialogs() { return dialogs_; }
    int errorsShown() const { return dialogs_.shownErrors(); }
    bool declined() const { return dialogs_.declined(); }
    // Warning lines among what Drain took so far.
    int warningsPosted() const { return warnings_; }
    // Runs `op` with Ctrl-C as the user's Cancel of the running operation; a cancelled one ends the run
    // with ERR9282 and exit code 130.
    bool Cancellable(const std::function<bool()>& op);
    // Runs one device command as a job over `doc` (which takes the result), Ctrl-C cancelling it; the
    // outcome decides the exit code. A failure not explained yet gets the generic message (`what` with -v).
    CommandOutcome RunCommand(ProjectDocument& doc, const DeviceCommandJobs::Body& body, const char* what);
    // The commands the jobs run, for their settings and plans.
    DeviceCommands& commands() { return jobs().commands(); }
    // Sets the target address and evaluates the port state once. False (message shown, exit code 4) when
    // the port is missing or unusable, or the bus answered and `address` is not on it.
    bool Target(int address);
    void Drain();

private:
    DeviceCommandJobs& jobs();

    CliContext& ctx_;
    LinkContext lctx_;
    PostQueue post_;
    CliDialogs dialogs_;
    std::unique_ptr<WaitStatus> status_;  // on a terminal only
    CliProgress progress_;
    InlineExecutor frontEnd_;
    std::unique_ptr<LinkWorker> worker_;
    std::unique_ptr<OperationRunner> runner_;
    std::unique_ptr<DeviceCommandJobs> jobs_;
    int warnings_ = 0;
};

// A failed operation whose reason was not shown yet gets a generic message (`what` only with -v);
// exit code 1. A question answered No says that nothing was done instead.
void FailedOperation(CliContext& ctx, DeviceSession& s, const char* what);

}  // namespace qx::cli
