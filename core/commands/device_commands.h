#pragma once
// The device commands of the configuration program: which blocks go to which address in which order,
// what the project and the bus snapshot keep of them, and which messages the user sees. Front ends
// call them on their own thread; each transfer is an operation on the link worker.
#include <functional>
#include <string>
#include <vector>

#include "commands/command_outcome.h"
#include "commands/config_comparisons.h"
#include "link/link_context.h"
#include "link/transfers/firmware_transfers.h"
#include "link/transfers/operation_runner.h"
#include "model/project_document.h"
#include "seams/posting.h"
#include "seams/user_dialogs.h"

namespace qx {

enum class DeviceBlock { Config, RuheText, Lz, BlueUser, Bereiche, ZelvarQ, Espa };

// One block write that write project would send, with what changes in it.
struct PlannedBlock {
    DeviceBlock block;
    std::vector<FieldChange> changes;  // empty for blocks compared byte-wise
};
struct DeviceWritePlan {
    int address = 0;  // list position + 1
    std::string name;
    std::string given;  // the name the user gave it on the device configuration page (may be empty)
    bool configChanged = false;  // information, configuration or message configuration: restart afterwards
    std::vector<PlannedBlock> blocks;
};
struct ProjectWritePlan {
    bool projectInfo = false;  // the project information goes to the device on the cable first
    std::vector<DeviceWritePlan> devices;  // only devices with something to write
    int missingOnBus = 0;                  // project devices the bus does not have
    bool Empty() const { return !projectInfo && devices.empty(); }
};
// "Gerät 2 (Name) an Adresse 2:", the blocks, and below each block its changes as the pages show them.
std::string DescribePlan(const ProjectWritePlan& plan, Lang lang);
// The same changes by the records' field names, for service staff (the confirmation's details).
std::string DescribePlanFields(const ProjectWritePlan& plan, Lang lang);
const char* BlockName(DeviceBlock block, Lang lang);

struct WriteOptions {
    bool dryRun = false;  // plan and report, send nothing
    bool confirm = true;  // ask with the plan before sending
};

class DeviceCommands {
public:
    struct Seams {
        OperationRunner& ops;
        LinkContext& link;     // target and connected address, bus device count, "use address 0", language
        UserDialogs& dialogs;  // shown on the front end's thread
        PostQueue& post;       // log lines
        std::function<void(int ms)> pause = {};
        OutcomeRecorder* recorder = nullptr;  // hears the errors and warnings of the log lines
    };
    // Called with the bus as last read before the first write to it (the project's name filled in where
    // the devices hold none); a message (what happened, what to do) stops the write. Runs on the worker.
    using BackupFn = std::function<std::string(const DeviceList& bus, const TProjectRec& devicesInfo)>;

    DeviceCommands(ProjectDocument& doc, Seams seams);

    void SetBackup(BackupFn backup) { backup_ = std::move(backup); }
    const TProjectRec& devicesInfo() const { return devicesInfo_; }
    // The next write project reads the bus again (after a firmware update or flash).
    void EmptyBusSnapshot();
    // What the last write did when it stopped early (Cancel, a failed block); empty when it ran through.
    const std::string& summary() const { return summary_; }
    void ClearSummary() { summary_.clear(); }

    // One block of the active device; a missing device gives the block's warning line.
    bool ReadBlock(DeviceBlock block);
    bool WriteBlock(DeviceBlock block);
    bool ReadPrjInfo();
    bool WritePrjInfo();
    // The configuration of the active device, asked for first and followed by a restart.
    bool WriteConfigAndRestart();
    bool RestartDevice();

    // The configuration of the active device (or of the device on the cable into a new device list).
    bool ReadDeviceConfig();
    bool ReadDevice();
    bool ReadBus();
    bool ReadProject();
    bool ReadTexts();
    // The texts of the device on the cable into its record (after a project read).
    bool ReadTextsOfConnected();
    bool WriteTexts();

    // The firmware commands once the file was chosen (PrepareFirmwareTarget before the dialog): the header
    // check, the transfer, the active device's new identity and the snapshot emptied.
    bool UpdateFirmware(const std::string& path, const FirmwareBytes& file, const SystemCatalogue& cat);
    // `checkHeader` false for the identification firmware; `erased` tells whether the flash erased the
    // device's configuration.
    bool FlashFirmware(const std::string& path, const FirmwareBytes& file, const FlashOptions& options,
                       const SystemCatalogue& cat, bool checkHeader, bool* erased = nullptr);

    bool WriteDevice(const WriteOptions& options = {});
    // Every block write device sends to the active device (it compares nothing).
    ProjectWritePlan PlanDeviceWrite() const;
    bool WriteProject(const WriteOptions& options, ProjectWritePlan* planOut = nullptr);
    // What write project would send to the bus as last read.
    ProjectWritePlan PlanProjectWrite(bool postTrace);

private:
    struct BlockSpec;
    static const BlockSpec& Spec(DeviceBlock block);

    Lang lang() const { return s_.link.lang; }
    void Line(const std::string& text);              // a log line with its kind letter
    void LineAndError(const std::string& text);      // logged and shown as an error
    bool Cancelled();
    int ActiveIndex() const { return doc_.state().activeDevice; }
    int AddressOf(const TDeviceData* dev) const;

    bool ReadBlockInto(DeviceBlock block, TDeviceData& dev, int address);
    bool WriteBlockFrom(DeviceBlock block, const TDeviceData& dev, int address, bool showError);
    bool WriteConfigWithIdle(const TDeviceData& dev, int address, bool withIdle);
    bool ReadConfigIntoSlot(DeviceList& list, int slot, bool quiet, bool* portLost = nullptr);
    bool CorrectAddress(TDevCfg& cfg, int& count, int& address);
    void ReadOptionalBlocks(TDeviceData& dev, int address);
    void StoreActive(const TDeviceData& dev);
    bool ReadTextsOf(int index, int address);
    bool ReadWholeBus();
    bool WriteTextsOf(const TDeviceData& dev, int address);
    void TakeFirmware(const std::string& path, const FirmwareBytes& file, const SystemCatalogue& cat);
    bool Restart(const std::string& name, int address, const Text& line, bool retry);
    // The blocks written.
    int WritePlannedDevice(const DeviceWritePlan& plan, const TDeviceData& project, TDeviceData& snapshot);
    // The devices left without their restart: the user cancelled, or the restart was not acknowledged.
    std::vector<std::string> RestartPass(const ProjectWritePlan& plan, const std::vector<bool>& mustReboot);
    bool SendPlan(const ProjectWritePlan& plan, const WriteOptions& options);
    // A record written to an address other than its own asks first: it would give that device this
    // device's configuration, address included.
    bool ConfirmTarget(const TDeviceData& dev, int target);
    void Summarize(int written, int planned, const std::vector<std::string>& notRestarted);
    bool ConfirmPlan(const ProjectWritePlan& plan, const WriteOptions& options);

    ProjectDocument& doc_;
    Seams s_;
    TProjectRec devicesInfo_;
    BackupFn backup_;
    bool backedUp_ = false;
    bool cancelled_ = false;
    std::string summary_;
};

}  // namespace qx
