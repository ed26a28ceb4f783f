#pragma once
// The device operations the user starts, inside the progress dialog: each runs as a job on the link
// worker, one at a time. Label, range, position, show/hide and the result reach the front end through
// its executor, in the order the operation produced them; the user's Cancel is the front end's
// Progress::UserCancel, read by the operation between wait steps.
#include <functional>
#include <future>
#include <memory>

#include "link/link_worker.h"
#include "link/transfers/block_transfers.h"
#include "link/transfers/device_logs.h"
#include "link/transfers/text_transfers.h"
#include "seams/executor.h"

namespace qx {

class OperationRunner {
public:
    using WhenBusy = LinkWorker::WhenBusy;
    template <class R>
    using Job = std::function<R(TransferEnv& env, Progress* pgb)>;
    using Operation = Job<bool>;
    using Done = std::function<void(bool)>;
    using ShowFn = std::function<void(bool visible)>;
    using PauseFn = std::function<void(int ms)>;

    // `dialogs` shows on the front end's thread (the busy message, the firmware question).
    OperationRunner(LinkWorker& worker, Progress& progress, Executor& frontEnd, UserDialogs& dialogs,
                    ShowFn show = {}, PauseFn pause = {});
    OperationRunner(const OperationRunner&) = delete;
    OperationRunner& operator=(const OperationRunner&) = delete;

    // Runs `job` on the worker; `onDone` gets its result by value on the front end's thread. While the
    // worker is busy the job is refused with ERR9088 (Refuse), refused silently (Ignore) or queued.
    template <class R>
    bool Submit(Job<R> job, std::function<void(R)> onDone, WhenBusy whenBusy = WhenBusy::Refuse);
    bool Start(Operation op, Done done = {}) { return Submit<bool>(std::move(op), std::move(done)); }
    bool Busy() const { return worker_.Busy(); }
    void Wait() { worker_.WaitIdle(); }
    // Start and wait for the result; false when refused. For front ends without an event loop: the
    // front end's executor must run tasks inline (or on another thread), never on the waiting thread.
    // Called from inside a running operation (on the worker), `op` runs at once as a step of it.
    bool Run(Operation op);
    // How Run waits for the result: by default the calling thread blocks; a window keeps handling its
    // events until `done` says the result is there.
    using WaitFn = std::function<void(const std::function<bool()>& done)>;
    void SetWait(WaitFn wait) { wait_ = std::move(wait); }
    // What Run does while the worker is busy: a window whose background jobs (port checks) keep the
    // worker busy now and then queues behind them; the command line refuses (ERR9088).
    void SetRunWhenBusy(WhenBusy whenBusy) { runWhenBusy_ = whenBusy; }

    TCmdResult MakeConnection();
    // Device information, then the configuration, into a cleared record that replaces myCfg on success.
    // `report` says how the link's own messages reach the user; `portState` receives the port's state
    // afterwards (a bus read tells a lost cable from a device that does not answer).
    bool ReadConfig(TDevCfg& myCfg, int devAdr, ErrorReport report = ErrorReport::Show,
                    TPortState* portState = nullptr);
    bool WriteConfig(const TDevCfg& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WriteConfig, devAdr); }
    bool ReadPrjInfo(TProjectRec& rec, int devAdr) { return ReadBlock(rec, &BlockTransfers::ReadPrjInfo, devAdr); }
    bool WritePrjInfo(const TProjectRec& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WritePrjInfo, devAdr); }
    bool ReadRuheText(TRuheTextRec& rec, int devAdr) { return ReadBlock(rec, &BlockTransfers::ReadRuheText, devAdr); }
    bool WriteRuheText(const TRuheTextRec& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WriteRuheText, devAdr); }
    bool ReadLZ(TLzArray& rec, int devAdr) { return ReadBlock(rec, &BlockTransfers::ReadLZ, devAdr); }
    bool WriteLZ(const TLzArray& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WriteLZ, devAdr); }
    bool ReadBlueUser(TBlueUsrArray& rec, int devAdr) { return ReadBlock(rec, &BlockTransfers::ReadBlueUser, devAdr); }
    bool WriteBlueUser(const TBlueUsrArray& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WriteBlueUser, devAdr); }
    bool ReadBereiche(TBereichArr& rec, int devAdr) { return ReadBlock(rec, &BlockTransfers::ReadBereiche, devAdr); }
    bool WriteBereiche(const TBereichArr& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WriteBereiche, devAdr); }
    bool ReadZelvarQ(TCfgZelvarQ& rec, int devAdr, bool* damaged = nullptr);
    bool WriteZelvarQ(const TCfgZelvarQ& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WriteZelvarQ, devAdr); }
    // Also stores the stream's checksum in `rec`, so the project holds what the device holds.
    bool WriteZelvarQ(TCfgZelvarQ& rec, int devAdr);
    bool ReadEspa(TCfgEspa& rec, int devAdr) { return ReadBlock(rec, &BlockTransfers::ReadESPA, devAdr); }
    bool WriteEspa(const TCfgEspa& rec, int devAdr) { return WriteBlock(rec, &BlockTransfers::WriteESPA, devAdr); }
    bool WriteRebootDevice(int devAdr);
    // `rows` get what came, also from a read that failed or was cancelled (false).
    bool ReadMessages(std::vector<MessageRow>& rows, int devAdr);
    bool ReadSysEvents(std::vector<SysEventRow>& rows, int devAdr, const blocks::EventTextLookup& lookup);
    // The device's texts replace FatTexte and SysTexte (and its configuration cfg) on success; a
    // cancelled read succeeds with what came so far.
    bool ReadTexte(TDeviceData& dev, int devAdr, TextReadReport* report = nullptr);
    bool WriteTexte(const TDeviceData& dev, int devAdr, TextWriteReport* report = nullptr);
    // Asks "Start writing firmware" (OK/Cancel) first; Cancel gives false without running `op`.
    bool WriteFirmware(Operation op);
    // While a command walks the devices of a bus, each device's transfers fill part `part` of `parts`
    // of one bar, so it reaches its end with the last device. Called on the worker, inside the
    // command; every operation starts with the whole bar again.
    void SetProgressShare(int part, int parts) { forward_.SetShare(part, parts); }

private:
    // Hands label, range and position to the front end's thread.
    class ForwardProgress : public Progress {
    public:
        ForwardProgress(Progress& target, Executor& frontEnd) : target_(target), frontEnd_(frontEnd) {}
        void SetLabel(const std::string& text) override;
        void SetRange(int max) override;
        void SetPosition(int pos) override;
        // Step `part` of `parts` fills only its share of the bar; 0 of 1 is the whole bar.
        void SetShare(int part, int parts);

    private:
        static constexpr int kShareSteps = 1000;
        Progress& target_;
        Executor& frontEnd_;
        int part_ = 0, parts_ = 1, stepMax_ = 0;  // on the worker only
    };

    template <class R>
    LinkWorker::Ticket Enqueue(Job<R> job, std::function<void(R)> onDone, WhenBusy whenBusy);
    // What every operation does around its job on the worker.
    void Begin();
    void End();
    void Refused(WhenBusy whenBusy);
    bool RunStep(const Operation& op);
    // Runs a transfer on a copy of the caller's record, which takes the copy only on success.
    template <class Rec, class Fn>
    bool OnCopy(Rec& rec, Fn read);
    template <class Rec>
    bool ReadBlock(Rec& rec, bool (BlockTransfers::*read)(Rec&, int, Progress*), int devAdr) {
        return OnCopy(rec, [read, devAdr](TransferEnv& env, Rec& r, Progress* p) {
            BlockTransfers blocks(env);
            return (blocks.*read)(r, devAdr, p);
        });
    }
    // A write works on its own copy: the caller's record is never touched by the worker.
    template <class Rec>
    bool WriteBlock(const Rec& rec, bool (BlockTransfers::*write)(const Rec&, int, Progress*), int devAdr) {
        return Run([copy = std::make_shared<const Rec>(rec), write, devAdr](TransferEnv& env, Progress* p) {
            BlockTransfers blocks(env);
            return (blocks.*write)(*copy, devAdr, p);
        });
    }

    LinkWorker& worker_;
    Progress& progress_;
    Executor& frontEnd_;
    UserDialogs& dialogs_;
    ShowFn show_;
    PauseFn pause_;
    WaitFn wait_;
    WhenBusy runWhenBusy_ = WhenBusy::Refuse;
    ForwardProgress forward_;
    TransferEnv* running_ = nullptr;  // the running operation's, on the worker only
};

template <class R>
bool OperationRunner::Submit(Job<R> job, std::function<void(R)> onDone, WhenBusy whenBusy) {
    return Enqueue<R>(std::move(job), std::move(onDone), whenBusy) != 0;
}

template <class R>
LinkWorker::Ticket OperationRunner::Enqueue(Job<R> job, std::function<void(R)> onDone, WhenBusy whenBusy) {
    auto wrapped = [this, job = std::move(job), onDone = std::move(onDone)](TransferEnv& env, std::stop_token) {
        Begin();
        running_ = &env;
        R result{};
        try {
            result = job(env, &forward_);
        } catch (const std::exception& e) {
            env.link.MyLog(std::string("==> Exception ") + e.what());
        }
        running_ = nullptr;
        End();
        if (onDone) frontEnd_.Execute([onDone, result = std::move(result)]() mutable { onDone(std::move(result)); });
    };
    const LinkWorker::Ticket ticket = worker_.Post(std::move(wrapped), whenBusy);
    if (ticket == 0) Refused(whenBusy);
    return ticket;
}

template <class Rec, class Fn>
bool OperationRunner::OnCopy(Rec& rec, Fn read) {
    // Large records stay off the worker's stack; the copy keeps what the read does not fill.
    auto copy = std::make_shared<Rec>(rec);
    const bool ok = Run([copy, read](TransferEnv& env, Progress* p) { return read(env, *copy, p); });
    if (ok) rec = *copy;
    return ok;
}

}  // namespace qx
