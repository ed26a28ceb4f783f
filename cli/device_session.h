#pragma once
// One device session of the command line: the link on --port with the front end's seams, the
// operation runner the transfers go through, and the posted lines shown at the end.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "cli_context.h"
#include "cli_dialogs.h"
#include "link/device_link.h"
#include "link/link_worker.h"
#include "link/transfers/operation_runner.h"
#include "seams/executor.h"

namespace qx::cli {

// Label changes on stderr with -v. A long transfer shows its progress on stderr: a bar redrawn in
// place on a terminal, else a plain line every tenth.
class CliProgress : public Progress {
public:
    static constexpr int kLongRange = 1000;  // steps from which a transfer counts as long (not a block read)

    CliProgress(bool verbose, bool terminal);
    ~CliProgress() override { EndBar(); }
    void SetLabel(const std::string& text) override;
    void SetRange(int max) override;
    void SetPosition(int pos) override;

    // "label [#####-----] 120/4860  95.2/s  0:49 left"
    static std::string BarText(const std::string& label, int pos, int max, double seconds);

private:
    void EndBar();

    bool verbose_, terminal_;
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
    // Warning lines among what Drain took so far.
    int warningsPosted() const { return warnings_; }
    // Runs `op` with Ctrl-C as the user's Cancel of the running operation.
    bool Cancellable(const std::function<bool()>& op);
    // Sets the target address and evaluates the port state once.
    void Target(int address);
    void Drain();

private:
    CliContext& ctx_;
    LinkContext lctx_;
    PostQueue post_;
    CliDialogs dialogs_;
    CliProgress progress_;
    InlineExecutor frontEnd_;
    std::unique_ptr<LinkWorker> worker_;
    std::unique_ptr<OperationRunner> runner_;
    int warnings_ = 0;
};

// A failed operation whose reason was not shown yet gets a generic message; exit code 1.
void FailedOperation(CliContext& ctx, DeviceSession& s, const char* what);

}  // namespace qx::cli
