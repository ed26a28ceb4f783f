/*
 * Fills a simulated bus with generated devices or with the devices of a project file, and writes
 * the bus's devices back to a project file. Loading and saving both fetch the credential key of
 * the settings in use through KeyInUse first, so a failure there stops them before any project
 * file is touched. Loaded devices are appended to bus.devices(); nothing there is cleared first.
 */
#include "sim_setup.h"

#include <cstdio>

#include "model/app_settings.h"
#include "model/project_file_reader.h"
#include "model/project_state.h"
#include "model/project_file_writer.h"
#include "seams/user_dialogs.h"

namespace qx::sim {

namespace {
// Project files keep their credentials under the key of the settings file in use, as quelix does.
bool KeyInUse(std::string& key, std::string* error) {
    // The key's error goes to a local first, since the caller may pass no error pointer; it is
    // copied out only when one is given.
    std::string keyError;
    const std::optional<std::string> inUse = BlueUserKeyInUse(Lang::En, keyError);
    if (!inUse) {
        if (error) *error = keyError;
        return false;
    }
    key = *inUse;
    return true;
}
}  // namespace

// Addresses run 1..count, so a count of zero or less adds nothing; each device's cVexoAnz holds
// the total count.
void AddDefaultDevices(SimBus& bus, int count) {
    for (int i = 1; i <= count; ++i) {
        SimDevice d;
        d.address = i;
        // A freshly configured device, as the configuration program would leave it.
        ApplyNewDeviceDefaults(d.data, NewDeviceNames{});
        char id[16];
        // "QX" plus the address zero-padded to ten digits: address 3 gives "QX0000000003", twelve
        // characters and the NUL within the 16 bytes.
        std::snprintf(id, sizeof id, "QX%010d", i);
        auto& info = d.data.cfg.deviceInfo;
        info.szFirmware = "BOSC_B400_QDSP_12b01";
        // The codes its firmware string stands for, so that a dump keeps the blocks they decide on (LZ).
        info.ShortH = "BOSC";
        info.ShortBMZ = "B400";
        info.ShortDevice = "QDSP";
        info.DeviceId = id;
        // The same identity goes into both the device info and the device configuration.
        d.data.cfg.deviceConf.szDeviceId = id;
        d.data.cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(i);
        d.data.cfg.deviceConf.cVexoAnz = static_cast<std::uint8_t>(count);
        bus.devices().push_back(std::move(d));
    }
}

bool LoadBusFromProject(SimBus& bus, const std::string& path, std::string* error) {
    ProjectState state;
    SilentDialogs dialogs;
    ProjectReadContext ctx;
    ctx.lang = Lang::En;
    if (!KeyInUse(ctx.blueUserKey, error)) return false;
    const LoadResult r = LoadProjectFile(state, path, ctx);
    if (r.status != LoadStatus::Ok) {
        // A reader that fails without a message still leaves the caller a reason naming the path.
        if (error) *error = r.message.empty() ? path + ": cannot be read" : r.message;
        return false;
    }
    int position = 0;
    for (const auto& dev : state.devices) {
        ++position;
        SimDevice d;
        d.data = *dev;
        // A zero VEXO address falls back to the 1-based position among all devices: a third device
        // without an address sits at 3. Duplicate addresses are not checked here.
        d.address = dev->cfg.deviceConf.cVexoAdr ? dev->cfg.deviceConf.cVexoAdr : position;
        const std::string text = BuildTextOfStamp(dev->cfg.deviceInfo.Build.str());
        // The build text and checksum replace the SimDevice defaults only when the project gives
        // non-empty values.
        if (!text.empty()) d.buildText = text;
        if (!dev->cfg.deviceInfo.Checksum.empty()) d.checksum = dev->cfg.deviceInfo.Checksum.str();
        bus.devices().push_back(std::move(d));
    }
    return true;
}

bool DumpBusToProject(SimBus& bus, const std::string& path, std::string* error) {
    ProjectWriterInfo info = CurrentWriterInfo();
    if (!KeyInUse(info.blueUserKey, error)) return false;
    ProjectState state;
    // Only each device's data is written; the bus address, build text and checksum of a SimDevice
    // are not copied separately.
    for (const auto& d : bus.devices()) state.devices.push_back(std::make_unique<TDeviceData>(d.data));
    return SaveProjectFile(state, path, info, error);
}

}  // namespace qx::sim
