/*
 * Runs device operations on the link worker while the caller waits for their result, and shows
 * their progress in the front end. `Run` queues an operation and waits for its result and for the
 * worker to become free. When called from the worker itself, it runs the operation directly as a
 * step of the operation already running. The typed wrappers give the queued lambda its own heap
 * state through `shared_ptr`s and copy the outcome back to the caller only after `Run` returns.
 * `ForwardProgress` passes every progress call to the front end's executor, and it can map a
 * step's own range onto one share of a bar that several steps share.
 */
#include "link/transfers/operation_runner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "link/transfers/transfer_messages.h"

namespace qx {

using namespace transfertext;

namespace {
// The pause before the progress display is hidden, taken through `pause_`.
constexpr int kHidePauseMs = 100;
// Steps of one share of a shared bar. A bus of 32 devices has 64 shares and stays below a thousand
// steps: the command line draws a bar only for transfers that long, and a bus read is none.
constexpr int kStepsPerShare = 15;
// The default pause, which really sleeps the calling thread.
void RealPause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

// The text is captured by value, because the lambda may run on the front end after this call
// returns.
void OperationRunner::ForwardProgress::SetLabel(const std::string& text) {
    frontEnd_.Execute([&t = target_, text] { t.SetLabel(text); });
}
// `stepMax_` keeps the step's own range. With several shares, the bar gets 15 steps per share, so
// 4 shares give it a range of 60.
void OperationRunner::ForwardProgress::SetRange(int max) {
    stepMax_ = max;
    if (parts_ > 1) max = parts_ * kStepsPerShare;
    frontEnd_.Execute([&t = target_, max] { t.SetRange(max); });
}
// With several shares, the step's position is clamped to its range, scaled to 0..15 and offset by
// its share. Example: share 2 of 4, `stepMax_` 200, position 100: within = 100*15/200 = 7, so the
// bar shows 37. A range of 0 puts the bar at the start of the share.
void OperationRunner::ForwardProgress::SetPosition(int pos) {
    if (parts_ > 1) {
        const int within = stepMax_ > 0 ? std::clamp(pos, 0, stepMax_) * kStepsPerShare / stepMax_ : 0;
        pos = part_ * kStepsPerShare + within;
    }
    frontEnd_.Execute([&t = target_, pos] { t.SetPosition(pos); });
}
// A share count below 1 is treated as 1, and `part` is clamped into range. With several shares,
// the bar's range is rebuilt from the step's range (at least 1) and set to the start of the share.
void OperationRunner::ForwardProgress::SetShare(int part, int parts) {
    parts_ = std::max(parts, 1);
    part_ = std::clamp(part, 0, parts_ - 1);
    if (parts_ == 1) return;
    SetRange(std::max(stepMax_, 1));
    SetPosition(0);
}

// With no pause function passed, the runner sleeps for real. The worker context keeps a pointer to
// `progress_`, so the runner's `Progress` must outlive the worker's use of it.
OperationRunner::OperationRunner(LinkWorker& worker, Progress& progress, Executor& frontEnd, UserDialogs& dialogs,
                                 ShowFn show, PauseFn pause)
    : worker_(worker), progress_(progress), frontEnd_(frontEnd), dialogs_(dialogs), show_(std::move(show)),
      pause_(pause ? std::move(pause) : RealPause), forward_(progress, frontEnd) {
    worker_.context().progress = &progress_;
}

void OperationRunner::Begin() {
    // A Cancel of an earlier operation must not stop this one.
    progress_.UserCancel = false;
    // Back to a single share, so the share layout of an earlier operation does not carry over.
    forward_.SetShare(0, 1);
    forward_.SetLabel(kPgbTitle.in(worker_.context().lang));
    if (show_) frontEnd_.Execute([this] { show_(true); });
}

void OperationRunner::End() {
    pause_(kHidePauseMs);
    if (show_) frontEnd_.Execute([this] { show_(false); });
}

// Only the Refuse policy shows ERR9088. Any other policy ignores the refused operation without a
// message.
void OperationRunner::Refused(WhenBusy whenBusy) {
    // The running operation goes on; the message is the front end's.
    if (whenBusy == WhenBusy::Refuse)
        frontEnd_.Execute([this] { dialogs_.Error(kErr9088.in(worker_.context().lang)); });
}

// Called only when `running_` holds the environment of the operation in progress. Without it the
// step returns false. Exceptions are logged and returned as false.
bool OperationRunner::RunStep(const Operation& op) {
    // A step shares its operation's progress, Cancel and dialog: no second show, no reset of Cancel.
    if (!running_) return false;
    try {
        return op(*running_, &forward_);
    } catch (const std::exception& e) {
        running_->link.MyLog(std::string("==> Exception ") + e.what());
        return false;
    }
}

bool OperationRunner::Run(Operation op) {
    // A call from the worker thread runs inline instead of being queued behind the operation
    // already running.
    if (worker_.OnWorkerThread()) return RunStep(op);
    auto result = std::make_shared<std::promise<bool>>();
    auto future = result->get_future();
    const auto ticket = Enqueue<bool>(std::move(op), [result](bool r) { result->set_value(r); }, runWhenBusy_);
    // Ticket 0 means nothing was queued, so the call returns false.
    if (ticket == 0) return false;
    // `wait_`, when set, is given a readiness check it can poll while the front end keeps working.
    if (wait_) wait_([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // The result arrives before the worker is free again; the next operation must find it free.
    worker_.WaitFor(ticket);
    return future.get();
}

TCmdResult OperationRunner::MakeConnection() {
    // Stays `CmdError` when the operation never runs. The port is closed again right after the
    // connection test.
    auto r = std::make_shared<TCmdResult>(CmdError);
    Run([r](TransferEnv& env, Progress* p) {
        *r = env.link.MakeConnection(p, false);
        env.link.MyComClose();
        return *r == CmdAck;
    });
    return *r;
}

// The device info and the configuration are read into a fresh record. `myCfg` is replaced only
// when both reads succeed, while `portState` is written either way and stays unknown when nothing
// ran.
bool OperationRunner::ReadConfig(TDevCfg& myCfg, int devAdr, ErrorReport report, TPortState* portState) {
    auto cfg = std::make_shared<TDevCfg>();
    auto state = std::make_shared<TPortState>(tPrtUnknown);
    // Read into a cleared record; the caller's changes only when both reads succeeded.
    const bool ok = Run([cfg, state, devAdr, report](TransferEnv& env, Progress* p) {
        ErrorPolicy::Scope errors(env.link.errors(), report);
        const bool read = env.link.ReadDeviceInfo(*cfg, devAdr, p) && BlockTransfers(env).ReadConfig(*cfg, devAdr, p);
        env.link.MyComClose();
        *state = env.link.actPortState();
        return read;
    });
    if (ok) myCfg = *cfg;
    if (portState) *portState = *state;
    return ok;
}

bool OperationRunner::ReadZelvarQ(TCfgZelvarQ& rec, int devAdr, bool* damaged) {
    auto flag = std::make_shared<bool>(false);
    // The damaged flag stays false when the read does not run.
    const bool ok = OnCopy(rec, [devAdr, flag](TransferEnv& env, TCfgZelvarQ& r, Progress* p) {
        return BlockTransfers(env).ReadZelvarQ(r, devAdr, p, flag.get());
    });
    if (damaged) *damaged = *flag;
    return ok;
}
bool OperationRunner::WriteZelvarQ(TCfgZelvarQ& rec, int devAdr) {
    return OnCopy(rec, [devAdr](TransferEnv& env, TCfgZelvarQ& r, Progress* p) {
        return BlockTransfers(env).WriteZelvarQ(r, devAdr, p);
    });
}
bool OperationRunner::WriteRebootDevice(int devAdr) {
    return Run([devAdr](TransferEnv& env, Progress* p) { return env.link.WriteRebootDevice(devAdr, p); });
}
// A list read hands over what came also when it failed: the caller shows it as incomplete.
bool OperationRunner::ReadMessages(std::vector<MessageRow>& rows, int devAdr) {
    auto read = std::make_shared<std::vector<MessageRow>>();
    const bool ok = Run([read, devAdr](TransferEnv& env, Progress* p) { return DeviceLogs(env).ReadMessages(*read, devAdr, p); });
    rows = std::move(*read);
    return ok;
}
bool OperationRunner::ReadSysEvents(std::vector<SysEventRow>& rows, int devAdr,
                                    const blocks::EventTextLookup& lookup) {
    auto read = std::make_shared<std::vector<SysEventRow>>();
    const bool ok = Run([read, devAdr, lookup](TransferEnv& env, Progress* p) {
        return DeviceLogs(env).ReadSysEvents(*read, devAdr, p, lookup);
    });
    rows = std::move(*read);
    return ok;
}

bool OperationRunner::ReadTexte(TDeviceData& dev, int devAdr, TextReadReport* report) {
    // When the read never runs, `report` receives a default-constructed report.
    auto rep = std::make_shared<TextReadReport>();
    const bool ok = OnCopy(dev, [devAdr, rep](TransferEnv& env, TDeviceData& d, Progress* p) {
        return TextTransfers(env).ReadTexte(d, devAdr, p, rep.get());
    });
    if (report) *report = *rep;
    return ok;
}
bool OperationRunner::WriteTexte(const TDeviceData& dev, int devAdr, TextWriteReport* report) {
    auto rep = std::make_shared<TextWriteReport>();
    // The worker reads its own copy of `dev`, which is held alive by the lambda, so the caller's
    // object is not shared with the worker thread.
    const bool ok = Run([copy = std::make_shared<const TDeviceData>(dev), devAdr, rep](TransferEnv& env, Progress* p) {
        return TextTransfers(env).WriteTexte(*copy, devAdr, p, rep.get());
    });
    if (report) *report = *rep;
    return ok;
}

// Asks OK/Cancel before queuing anything. On Cancel the update returns false and never reaches the
// worker.
bool OperationRunner::WriteFirmware(Operation op) {
    if (dialogs_.Show(DialogKind::OkCancel, kPgbFirmwareAsk.in(worker_.context().lang)) != DialogAnswer::Ok)
        return false;
    return Run(std::move(op));
}

}  // namespace qx
