#pragma once
// Reading and writing the configuration blocks of one device: configuration, project information,
// idle texts, LZ assignment, Bluetooth users, display areas, zelvarQ and ESPA. A read fills the
// caller's record only when the whole transfer succeeded; a write leaves the caller's record alone
// (but for the zelvarQ checksum).
#include "link/transfers/transfer_steps.h"
#include "model/espa_record.h"
#include "model/records.h"

namespace qx {

class BlockTransfers {
public:
    explicit BlockTransfers(TransferEnv env) : s_(env) {}

    // deviceConf and msgConf from the block; the other parts of myCfg keep their values.
    bool ReadConfig(TDevCfg& myCfg, int devAdr, Progress* pgb);
    bool WriteConfig(const TDevCfg& myDevConfig, int devAdr, Progress* pgb);
    bool ReadPrjInfo(TProjectRec& myProjektData, int devAdr, Progress* pgb);
    bool WritePrjInfo(const TProjectRec& myProjektData, int devAdr, Progress* pgb);
    bool ReadRuheText(TRuheTextRec& myRuheText, int devAdr, Progress* pgb);
    bool WriteRuheText(const TRuheTextRec& myRuheText, int devAdr, Progress* pgb);
    bool ReadLZ(TLzArray& myLzArr, int devAdr, Progress* pgb);
    bool WriteLZ(const TLzArray& myLzArr, int devAdr, Progress* pgb);
    bool ReadBlueUser(TBlueUsrArray& myBlueUserArr, int devAdr, Progress* pgb);
    bool WriteBlueUser(const TBlueUsrArray& myBlueUserArr, int devAdr, Progress* pgb);
    bool ReadBereiche(TBereichArr& myBereichArr, int devAdr, Progress* pgb);
    bool WriteBereiche(const TBereichArr& myBereichArr, int devAdr, Progress* pgb);
    // Damaged data (WRN9050 shown) is still handed over; `damaged` tells the caller so that it can
    // decide whether to keep it. A device that refuses (ERR9051 / ERR9052) leaves the record alone.
    bool ReadZelvarQ(TCfgZelvarQ& myZelvarQData, int devAdr, Progress* pgb, bool* damaged = nullptr);
    // Building the stream stores its checksum in CSzelvarQ, so the record holds what the device holds.
    bool WriteZelvarQ(TCfgZelvarQ& myZelvarQData, int devAdr, Progress* pgb);
    // The same for a record the caller cannot update.
    bool WriteZelvarQ(const TCfgZelvarQ& myZelvarQData, int devAdr, Progress* pgb);
    // A device that cannot be reached, refuses (ERR9054 / ERR9055) or is cancelled leaves the record
    // alone and gives false; inconsistent data (ERR9061) is handed over with true.
    bool ReadESPA(TCfgEspa& pMyEspaRec, int devAdr, Progress* pgb);
    bool WriteESPA(const TCfgEspa& pMyEspaRec, int devAdr, Progress* pgb);

    // One row of the write table, public for the tests of the wire layout.
    struct WriteSpec;
    struct SingleReadSpec;
    struct MultiReadSpec;
    enum class Step { Next, Done, Fail };

private:
    bool WriteBlock(const WriteSpec& spec, int devAdr, Progress* pgb,
                    const std::function<blocks::Decoded<Bytes>()>& encode);
    bool ReadSingle(const SingleReadSpec& spec, int devAdr, Progress* pgb,
                    const std::function<blocks::BlockError(const Bytes& answer)>& take);
    bool ReadMulti(const MultiReadSpec& spec, int devAdr, Progress* pgb,
                   const std::function<Step(int n, const Bytes& answer)>& take);
    bool ExecReadConfig(TDevCfg& myCfg, int devAdr, Progress* pgb);
    bool ExecReadZelvarQ(TCfgZelvarQ& rec, int devAdr, Progress* pgb, bool* damaged);
    bool ExecReadESPA(TCfgEspa& rec, int devAdr, Progress* pgb);

    TransferSteps s_;
};

}  // namespace qx
