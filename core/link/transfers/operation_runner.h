#pragma once
// Runs the device operations the user starts, one at a time, on a worker thread: the front end's
// progress dialog lends its label, bar and Cancel through the Progress seam, and is shown while an
// operation runs. The typed methods wait for their result (the caller's records stay valid).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "link/transfers/block_transfers.h"
#include "link/transfers/device_logs.h"

namespace qx {

class OperationRunner {
public:
    using Operation = std::function<bool(Progress*)>;
    using Done = std::function<void(bool)>;
    using ShowFn = std::function<void(bool visible)>;
    using PauseFn = std::function<void(int ms)>;

    OperationRunner(TransferEnv env, Progress& progress, ShowFn show = {}, PauseFn pause = {});
    ~OperationRunner();
    OperationRunner(const OperationRunner&) = delete;
    OperationRunner& operator=(const OperationRunner&) = delete;

    // Starts `op` on the worker; `done` runs there with the result. While one runs, a second is
    // refused with ERR9088 and false.
    bool Start(Operation op, Done done = {});
    bool Busy() const;
    void Wait();
    // Start and wait; false when refused.
    bool Run(Operation op);

    TCmdResult MakeConnection();
    // Device information, then the configuration, into a cleared record that replaces myCfg on success.
    bool ReadConfig(TDevCfg& myCfg, int devAdr);
    bool WriteConfig(TDevCfg myDevConfig, int devAdr);
    bool ReadPrjInfo(TProjectRec& rec, int devAdr);
    bool WritePrjInfo(TProjectRec rec, int devAdr);
    bool ReadRuheText(TRuheTextRec& rec, int devAdr);
    bool WriteRuheText(TRuheTextRec rec, int devAdr);
    bool ReadLZ(TLzArray& rec, int devAdr);
    bool WriteLZ(TLzArray rec, int devAdr);
    bool ReadBlueUser(TBlueUsrArray& rec, int devAdr);
    bool WriteBlueUser(TBlueUsrArray rec, int devAdr);
    bool ReadBereiche(TBereichArr& rec, int devAdr);
    bool WriteBereiche(TBereichArr rec, int devAdr);
    bool ReadZelvarQ(TCfgZelvarQ& rec, int devAdr, bool* damaged = nullptr);
    bool WriteZelvarQ(TCfgZelvarQ rec, int devAdr);
    bool ReadEspa(TCfgEspa& rec, int devAdr);
    bool WriteEspa(const TCfgEspa& rec, int devAdr);
    bool WriteRebootDevice(int devAdr);
    bool ReadMessages(std::vector<MessageRow>& rows, int devAdr);
    bool ReadSysEvents(std::vector<SysEventRow>& rows, int devAdr, const blocks::EventTextLookup& lookup);
    // Asks "Start writing firmware" (OK/Cancel) first; Cancel gives false without running `op`.
    bool WriteFirmware(Operation op);

private:
    void Worker();

    TransferEnv env_;
    Progress& progress_;
    ShowFn show_;
    PauseFn pause_;
    BlockTransfers blocks_;
    DeviceLogs logs_;

    mutable std::mutex mu_;
    std::condition_variable cv_;
    Operation pending_;
    Done pendingDone_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace qx
