#include "link/transfers/operation_runner.h"

#include <chrono>
#include <future>
#include <memory>

#include "link/transfers/transfer_messages.h"

namespace qx {

using namespace transfertext;

namespace {
constexpr int kHidePauseMs = 100;
void RealPause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

OperationRunner::OperationRunner(TransferEnv env, Progress& progress, ShowFn show, PauseFn pause)
    : env_(env), progress_(progress), show_(std::move(show)), pause_(pause ? std::move(pause) : RealPause),
      blocks_(env), logs_(env) {
    env_.ctx.progress = &progress_;
    worker_ = std::thread([this] { Worker(); });
}

OperationRunner::~OperationRunner() {
    {
        std::lock_guard lk(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

bool OperationRunner::Start(Operation op, Done done) {
    bool accepted = false;
    {
        std::lock_guard lk(mu_);
        accepted = !busy_;
        if (accepted) {
            busy_ = true;
            pending_ = std::move(op);
            pendingDone_ = std::move(done);
        }
    }
    if (!accepted) {
        // Shown on the caller's thread; the running operation goes on.
        env_.dialogs.Error(kErr9088.in(env_.ctx.lang));
        return false;
    }
    cv_.notify_all();
    return true;
}

bool OperationRunner::Busy() const {
    std::lock_guard lk(mu_);
    return busy_;
}

void OperationRunner::Wait() {
    std::unique_lock lk(mu_);
    cv_.wait(lk, [this] { return !busy_; });
}

void OperationRunner::Worker() {
    for (;;) {
        Operation op;
        Done done;
        {
            std::unique_lock lk(mu_);
            cv_.wait(lk, [this] { return stop_ || pending_; });
            if (stop_ && !pending_) return;
            op = std::move(pending_);
            done = std::move(pendingDone_);
            pending_ = nullptr;
        }
        // A Cancel of an earlier operation must not stop this one.
        progress_.UserCancel = false;
        progress_.SetLabel(kPgbTitle.in(env_.ctx.lang));
        if (show_) show_(true);
        bool result = false;
        try {
            result = op(&progress_);
        } catch (const std::exception& e) {
            env_.link.MyLog(std::string("==> Exception ") + e.what());
        }
        pause_(kHidePauseMs);
        if (show_) show_(false);
        if (done) done(result);
        {
            std::lock_guard lk(mu_);
            busy_ = false;
        }
        cv_.notify_all();
    }
}

bool OperationRunner::Run(Operation op) {
    auto result = std::make_shared<std::promise<bool>>();
    auto future = result->get_future();
    if (!Start(std::move(op), [result](bool r) { result->set_value(r); })) return false;
    return future.get();
}

TCmdResult OperationRunner::MakeConnection() {
    TCmdResult r = CmdError;
    Run([&](Progress* p) {
        r = env_.link.MakeConnection(p, false);
        env_.link.MyComClose();
        return r == CmdAck;
    });
    return r;
}

bool OperationRunner::ReadConfig(TDevCfg& myCfg, int devAdr) {
    return Run([&](Progress* p) {
        // Read into a cleared record; the caller's changes only when both reads succeeded.
        auto cfg = std::make_unique<TDevCfg>();
        const bool ok = env_.link.ReadDeviceInfo(*cfg, devAdr, p) && blocks_.ReadConfig(*cfg, devAdr, p);
        env_.link.MyComClose();
        if (ok) myCfg = *cfg;
        return ok;
    });
}

bool OperationRunner::WriteConfig(TDevCfg rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.WriteConfig(rec, devAdr, p); });
}
bool OperationRunner::ReadPrjInfo(TProjectRec& rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.ReadPrjInfo(rec, devAdr, p); });
}
bool OperationRunner::WritePrjInfo(TProjectRec rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.WritePrjInfo(rec, devAdr, p); });
}
bool OperationRunner::ReadRuheText(TRuheTextRec& rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.ReadRuheText(rec, devAdr, p); });
}
bool OperationRunner::WriteRuheText(TRuheTextRec rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.WriteRuheText(rec, devAdr, p); });
}
bool OperationRunner::ReadLZ(TLzArray& rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.ReadLZ(rec, devAdr, p); });
}
bool OperationRunner::WriteLZ(TLzArray rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.WriteLZ(rec, devAdr, p); });
}
bool OperationRunner::ReadBlueUser(TBlueUsrArray& rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.ReadBlueUser(rec, devAdr, p); });
}
bool OperationRunner::WriteBlueUser(TBlueUsrArray rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.WriteBlueUser(rec, devAdr, p); });
}
bool OperationRunner::ReadBereiche(TBereichArr& rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.ReadBereiche(rec, devAdr, p); });
}
bool OperationRunner::WriteBereiche(TBereichArr rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.WriteBereiche(rec, devAdr, p); });
}
bool OperationRunner::ReadZelvarQ(TCfgZelvarQ& rec, int devAdr, bool* damaged) {
    return Run([&](Progress* p) { return blocks_.ReadZelvarQ(rec, devAdr, p, damaged); });
}
bool OperationRunner::WriteZelvarQ(TCfgZelvarQ rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.WriteZelvarQ(rec, devAdr, p); });
}
bool OperationRunner::ReadEspa(TCfgEspa& rec, int devAdr) {
    return Run([&](Progress* p) { return blocks_.ReadESPA(rec, devAdr, p); });
}
bool OperationRunner::WriteEspa(const TCfgEspa& rec, int devAdr) {
    // The worker gets its own copy: the caller's record is never touched by a write.
    auto copy = std::make_shared<TCfgEspa>(rec);
    return Run([this, copy, devAdr](Progress* p) { return blocks_.WriteESPA(*copy, devAdr, p); });
}
bool OperationRunner::WriteRebootDevice(int devAdr) {
    return Run([&](Progress* p) { return env_.link.WriteRebootDevice(devAdr, p); });
}
bool OperationRunner::ReadMessages(std::vector<MessageRow>& rows, int devAdr) {
    return Run([&](Progress* p) { return logs_.ReadMessages(rows, devAdr, p); });
}
bool OperationRunner::ReadSysEvents(std::vector<SysEventRow>& rows, int devAdr, const blocks::EventTextLookup& lookup) {
    return Run([&](Progress* p) { return logs_.ReadSysEvents(rows, devAdr, p, lookup); });
}

bool OperationRunner::WriteFirmware(Operation op) {
    if (env_.dialogs.Show(DialogKind::OkCancel, kPgbFirmwareAsk.in(env_.ctx.lang)) != DialogAnswer::Ok) return false;
    return Run(std::move(op));
}

}  // namespace qx
