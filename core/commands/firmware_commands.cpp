/*
 * Makes the decisions around a firmware flash and returns them to the caller. It settles which bus
 * address may receive firmware, whether a file's header is accepted, and what a flash needs beside
 * the file. It also builds the notices that describe the device after a flash. The file-dialog
 * filters and the preselected filter share the kFilterOfType position table.
 */
#include "commands/firmware_commands.h"

#include "model/device_types.h"
#include "model/firmware_string.h"
#include "model/message_code.h"

namespace qx {

using namespace fwtext;

namespace {
// Filter position of device types 1..12; the filters are listed in the order this assumes.
constexpr int kFilterOfType[kDeviceTypeCount] = {12, 1, 2, 5, 6, 3, 7, 8, 9, 4, 10, 11};
}  // namespace

bool PrepareFirmwareTarget(LinkContext& link, PostQueue& post, UserDialogs& dialogs) {
    const int connected = link.ConnectedDevAdr;
    // With device 3 on the cable and a target of 0, the target becomes 3 and the check below
    // passes.
    if (link.TargetDevAdr == 0 && connected > 0) link.TargetDevAdr = connected;
    if (connected == 0) link.UseAddress0 = true;
    // Passes when the target matches the cable device or when "use address 0" is set, whether just
    // now or earlier by the caller. For example, connected 3 with target 5 fails.
    if (link.TargetDevAdr == connected || link.UseAddress0) return true;
    post.PostLogLine(LogLine(kErr2042.in(link.lang)));
    dialogs.Error(Fmt(kErr2043, link.lang, connected));
    return false;
}

bool AcceptFirmwareHeader(const FirmwareHeader& h, const TDeviceData* active, UserDialogs& dialogs, Lang lang) {
    // Without an active device no release is passed, and the judgement decides what that means.
    const std::optional<int> release = active ? std::optional<int>(active->cfg.deviceInfo.devRelease) : std::nullopt;
    switch (JudgeFirmwareHeader(h, release)) {
        case HeaderVerdict::Accept: return true;
        case HeaderVerdict::NoHeader: dialogs.Error(kErr2037.in(lang)); return false;
        case HeaderVerdict::NoActiveDevice: dialogs.Info(kErr6000.in(lang)); return false;
        case HeaderVerdict::AskOlder: return dialogs.Show(DialogKind::YesNo, kInf2032.in(lang)) == DialogAnswer::Yes;
    }
    // Reached only for a verdict outside the four handled cases.
    return false;
}

FlashPreparation PrepareFlash(const FirmwareBytes& file, const AppServices& services, Lang lang) {
    FlashPreparation prep;
    // The ID code is always loaded, but its error goes into the options rather than prep.error, so
    // a missing ID file does not block the flash.
    IdCodeLoad id = LoadIdCode(services.DataFile(kIdCodeFile), lang);
    prep.options.idCode = id.code;
    prep.options.idCodeError = std::move(id.error);
    // A file that carries its own standard parameters skips the data-folder parameters, and
    // prep.error stays empty.
    if (ParseFirmwareFile(file).hasStdParams) return prep;
    StdParamLoad params = LoadStdParams(services.DataFile(kStdParamFile), lang);
    prep.error = std::move(params.error);
    prep.options.headerParams = std::move(params.params);
    return prep;
}

std::vector<FlashNotice> FlashStateNotices(const FlashEffect& effect, bool idFirmware, Lang lang) {
    std::vector<FlashNotice> notices;
    if (effect.NoWorkingFirmware()) notices.push_back({DialogKind::Error, kErr9313.in(lang)});
    else if (!effect.programmed && !effect.memoryErased) notices.push_back({DialogKind::Information, kInf9314.in(lang)});
    if (effect.configErased) {
        // The next-steps text is used only when the identification firmware was actually
        // programmed; otherwise the generic erased-data warning is shown.
        const Text& erased = idFirmware && effect.programmed ? kIdFirmwareNextSteps : kCustomerDataErased;
        notices.push_back({DialogKind::Warning, erased.in(lang)});
    }
    if (effect.programmed && effect.paramsUnconfirmed) notices.push_back({DialogKind::Warning, kWrn9382.in(lang)});
    if (effect.programmed && effect.endUnconfirmed) notices.push_back({DialogKind::Warning, kWrn9383.in(lang)});
    return notices;
}

void TakeFirmwareIdentity(TDeviceData& dev, std::string_view path, const FirmwareHeader& h,
                          const SystemCatalogue& cat, Lang lang) {
    const FirmwareFileName name = SplitFirmwareFileName(path);
    DecodeFirmwareString(dev.cfg.deviceInfo, name.firmware, cat, lang);
    dev.cfg.deviceInfo.Build = BuildAfterFirmware(name, h);
}

std::vector<FileFilter> FirmwareFileFilters() {
    // The vector is sized up front so that each type writes into its slot at kFilterOfType's
    // 1-based position. Type 1, for example, fills index 11.
    std::vector<FileFilter> filters(kDeviceTypeCount);
    for (int type = 1; type <= kDeviceTypeCount; ++type) {
        const DeviceTypeRow& row = DeviceTypeRowOf(type);
        FileFilter& f = filters[static_cast<std::size_t>(kFilterOfType[type - 1] - 1)];
        f.name = std::string(row.name) + " Firmware (*.cde)";
        for (const char* code : row.codes)
            if (code) f.patterns.push_back(std::string("*") + code + "*.CDE");
    }
    // The catch-all filter is appended after the per-type slots, so it is always last.
    filters.push_back({"Alle Firmware (*.cde)", {"*.CDE"}});
    return filters;
}

int FirmwareFilterIndex(const TDeviceData* active) {
    const int type = active ? active->cfg.deviceInfo.DeviceType : 0;
    // Returns kFilterOfType's 1-based position, matching the filter order built above.
    return type >= 1 && type <= kDeviceTypeCount ? kFilterOfType[type - 1] : 1;
}

}  // namespace qx
