#pragma once
// Firmware into a device: the update through the running firmware (`WriteFirmware`) and the flash
// through the processor's boot loader (`FlashFirmware`), each after checking that the file belongs
// to the device.
#include <optional>
#include <string>

#include "link/transfers/boot_flash.h"
#include "link/transfers/transfer_steps.h"
#include "model/firmware_file.h"

namespace qx {

struct SystemCatalogue;

// Frames of the update: 02 83 'G' 128 bytes 03 CS, the skip frame 02 05 'G' count(2) 03 CS and the
// vector table 02 83 'v' 128 bytes 03 CS (no address; CS the XOR from the length byte through ETX).
inline constexpr std::uint8_t kFwBlockCmd = 'G';
inline constexpr std::uint8_t kFwVectorCmd = 'v';
inline constexpr std::uint8_t kFwStartCmd = 'l';
Bytes FirmwareFrame(std::uint8_t cmd, const std::uint8_t* data, std::size_t size);
Bytes FirmwareSkipFrame(int count);
// Consecutive blocks of 0xFF only from block `first`, within the image.
int EmptyBlocksFrom(const FirmwareImage& fw, int first);
// The 100th repeat after a NAK is still sent; the 101st NAK ends the update.
inline constexpr int kMaxFirmwareNakRepeats = 100;

// What the flash does with the device's parameter block when the device could tell its release.
enum class KeepConfig { Ask, Keep, Erase };

struct FlashOptions {
    KeepConfig keep = KeepConfig::Ask;
    int maxAttempts = 0;  // 0: as often as the user answers Yes to ERR9030
    std::optional<IdCode> idCode;
    std::string idCodeError;
    FirmwareBytes headerParams;  // standard parameters for a file without them
};

// What a flash did to the device, over all its attempts.
struct FlashEffect {
    bool programmed = false;    // the last attempt went through
    bool memoryErased = false;  // an attempt reached the erasure of the program memory
    bool configErased = false;  // an attempt reached the erasure of the parameter block
    // The last attempt went through, but the boot loader did not confirm these steps.
    bool paramsUnconfirmed = false;
    bool endUnconfirmed = false;
    bool NoWorkingFirmware() const { return memoryErased && !programmed; }
    bool Unconfirmed() const { return programmed && (paramsUnconfirmed || endUnconfirmed); }
};

class FirmwareTransfers {
public:
    FirmwareTransfers(TransferEnv env, const SystemCatalogue& cat) : env_(env), s_(env), cat_(cat) {}

    // False when the user declines a mismatch of device type or of manufacturer and panel.
    bool checkDevice(const TDevInfoRec& source, const TDevInfoRec& target);

    // The update; `file` holds the bytes of the firmware file `fnFirmware`. Leaves the device
    // rebooting and the port closed at 19200 on every path.
    bool WriteFirmware(const std::string& fnFirmware, const FirmwareBytes& file, Progress* pgb);
    // The flash; the port ends closed at 19200.
    bool FlashFirmware(const std::string& fName, const FirmwareBytes& file, const std::string& prozessor,
                       const FlashOptions& options, Progress* pgb);

    bool EraseConfigBlock() const { return eraseConfigBlock_; }
    const FlashEffect& flashEffect() const { return effect_; }
    // The update sent every block, but the device did not confirm the vector table (WRN9381 posted).
    bool vectorsUnconfirmed() const { return vectorsUnconfirmed_; }
    int nakRepeats() const { return nakRepeats_; }

private:
    bool execWriteFirmware(const std::string& fnFirmware, const FirmwareBytes& file, Progress* pgb);
    // The device's identity with the panel names and type filled in; false when it does not answer.
    bool ReadIdentity(TDevInfoRec& out, Progress* pgb);
    bool SizeChecks(const SizePlan& plan);
    bool StartDownload();
    bool SendBlocks(const FirmwareImage& fw, int lastBlock, int release, Progress* pgb);
    // Sends `frame` and repeats it on NAK within the update's budget; the final result.
    TCmdResult SendAcked(const Bytes& frame);
    void EndDownload(const std::string& label);
    bool DecideEraseConfig(const TDevInfoRec& file, const TDevInfoRec& device, KeepConfig keep);

    TransferEnv env_;
    TransferSteps s_;
    const SystemCatalogue& cat_;
    bool eraseConfigBlock_ = true;
    FlashEffect effect_;
    bool vectorsUnconfirmed_ = false;
    int blocksTaken_ = 0;  // of the update in progress, confirmed by the device
    int nakRepeats_ = 0;
};

}  // namespace qx
