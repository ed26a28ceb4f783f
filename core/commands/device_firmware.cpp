// Firmware update and flash of the device on the cable, and what the project keeps of them.
#include <chrono>
#include <memory>

#include "commands/device_commands.h"
#include "commands/firmware_commands.h"
#include "link/transfers/firmware_messages.h"

namespace qx {

using namespace fwtext;

namespace {
int SecondsSince(std::chrono::steady_clock::time_point t0) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0).count());
}
}  // namespace

void DeviceCommands::TakeFirmware(const std::string& path, const FirmwareBytes& file, const SystemCatalogue& cat) {
    if (ActiveIndex() < 0) return;
    auto dev = std::make_unique<TDeviceData>(doc_.device(ActiveIndex()));
    TakeFirmwareIdentity(*dev, path, ReadFirmwareHeader(file), cat, lang());
    StoreActive(*dev);
}

bool DeviceCommands::UpdateFirmware(const std::string& path, const FirmwareBytes& file, const SystemCatalogue& cat) {
    cancelled_ = false;
    const TDeviceData* active = ActiveIndex() >= 0 ? &doc_.device(ActiveIndex()) : nullptr;
    if (!AcceptFirmwareHeader(ReadFirmwareHeader(file), active, s_.dialogs, lang())) return false;
    const auto t0 = std::chrono::steady_clock::now();
    auto unconfirmed = std::make_shared<bool>(false);
    const bool ok = s_.ops.WriteFirmware([path, &file, &cat, unconfirmed](TransferEnv& env, Progress* p) {
        FirmwareTransfers t(env, cat);
        const bool written = t.WriteFirmware(path, file, p);
        *unconfirmed = t.vectorsUnconfirmed();
        return written;
    });
    if (!ok) {
        s_.dialogs.Error(kErr2041.in(lang()));
        return false;
    }
    EmptyBusSnapshot();
    // Which firmware the device runs is open: the project keeps what it knew, the warning says how to find out.
    if (*unconfirmed) {
        s_.dialogs.Warning(fwlink::kWrn9381.in(lang()));
        return true;
    }
    TakeFirmware(path, file, cat);
    s_.dialogs.Info(Fmt(kInf2033, lang(), SecondsSince(t0)));
    return true;
}

bool DeviceCommands::FlashFirmware(const std::string& path, const FirmwareBytes& file, const FlashOptions& options,
                                   const SystemCatalogue& cat, bool checkHeader, bool* erased) {
    cancelled_ = false;
    const TDeviceData* active = ActiveIndex() >= 0 ? &doc_.device(ActiveIndex()) : nullptr;
    if (checkHeader && !AcceptFirmwareHeader(ReadFirmwareHeader(file), active, s_.dialogs, lang())) return false;
    const auto t0 = std::chrono::steady_clock::now();
    auto effect = std::make_shared<FlashEffect>();
    const bool ok = s_.ops.Run([path, &file, &cat, options, effect](TransferEnv& env, Progress* p) {
        FirmwareTransfers t(env, cat);
        const bool flashed = t.FlashFirmware(path, file, "RX63N", options, p);
        *effect = t.flashEffect();
        return flashed;
    });
    // Whatever happened, the next write project reads the bus again.
    EmptyBusSnapshot();
    if (erased) *erased = effect->configErased;
    if (ok) {
        // The identification firmware tells nothing about the device's own firmware.
        if (checkHeader) TakeFirmware(path, file, cat);
        // An unconfirmed step is not reported as done: its warning below says what to check.
        if (!effect->Unconfirmed()) s_.dialogs.Info(Fmt(kFlashDone, lang(), SecondsSince(t0)));
    }
    for (const FlashNotice& n : FlashStateNotices(*effect, !checkHeader, lang())) s_.dialogs.Show(n.kind, n.text);
    return ok;
}

}  // namespace qx
