#pragma once
// One device session of the command line: the link on --port with the front end's seams, the
// operation runner the transfers go through, and the posted lines shown at the end.
#include <memory>

#include "cli_context.h"
#include "cli_dialogs.h"
#include "link/device_link.h"
#include "link/link_worker.h"
#include "link/transfers/operation_runner.h"
#include "seams/executor.h"

namespace qx::cli {

// Label changes on stderr with -v.
class CliProgress : public Progress {
public:
    explicit CliProgress(bool verbose) : verbose_(verbose) {}
    void SetLabel(const std::string& text) override;
    void SetRange(int) override {}
    void SetPosition(int) override {}

private:
    bool verbose_;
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
    int errorsShown() const { return dialogs_.shownErrors(); }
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
};

// A failed operation whose reason was not shown yet gets a generic message; exit code 1.
void FailedOperation(CliContext& ctx, DeviceSession& s, const char* what);

}  // namespace qx::cli
