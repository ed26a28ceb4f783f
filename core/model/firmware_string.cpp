/*
 * Cuts a firmware identification text into fields at fixed 1-based positions and fills a device
 * identity record from them. DecodeFirmwareString stores the fields, the numeric release, the
 * catalogue's panel names and the device type. TakeDetectedIdentity and DecodeIdentification both
 * feed it; DecodeIdentification resets the whole record first.
 */
#include "model/firmware_string.h"

#include <algorithm>

#include "model/catalogue_lookup.h"
#include "model/device_types.h"

namespace qx {

namespace {
struct FieldPos {
    std::size_t first;  // 1-based
    std::size_t length;
};
// With the header's example BOSC_B400_QDSP_12b01 these give BOSC, B400, QDSP, 12, b and 01; the
// separators at positions 5, 10 and 15 fall between fields and are skipped.
constexpr FieldPos kShortH{1, 4}, kShortBMZ{6, 4}, kShortDevice{11, 4}, kRelease{16, 2}, kVersion{18, 1},
    kOption{19, 2};
constexpr FieldPos kBuild{22, 6};
// A 21st character is kept as it comes; only longer texts are cut.
constexpr std::size_t kLongestKept = 21;

std::string Field(std::string_view text, FieldPos p) {
    // A field that starts past the end is empty, and one that runs past the end is cut short by
    // substr.
    if (p.first > text.size()) return {};
    return std::string(text.substr(p.first - 1, p.length));
}
}  // namespace

FirmwareFields SplitFirmwareString(std::string_view text) {
    return {Field(text, kShortH), Field(text, kShortBMZ), Field(text, kShortDevice),
            Field(text, kRelease), Field(text, kVersion),  Field(text, kOption)};
}

int ReleaseNumber(std::string_view szDevRel) {
    if (szDevRel.empty()) return 0;
    int v = 0;
    for (char c : szDevRel) {
        // Any non-digit makes the whole value 0, so "1a" gives 0 while "07" gives 7.
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

void DecodeFirmwareString(TDevInfoRec& identity, std::string_view text, const SystemCatalogue& cat, Lang lang) {
    if (text.size() > kLongestKept) text = text.substr(0, kFirmwareStringLength);
    identity.szFirmware = text;
    const FirmwareFields f = SplitFirmwareString(text);
    identity.ShortH = f.ShortH;
    identity.ShortBMZ = f.ShortBMZ;
    identity.ShortDevice = f.ShortDevice;
    identity.szDevRel = f.szDevRel;
    identity.devRelease = ReleaseNumber(f.szDevRel);
    identity.devVer = f.devVer;
    identity.devOpt = f.devOpt;
    const PanelNames names = LookupPanelNames(cat, f.ShortH, f.ShortBMZ, lang);
    identity.Hersteller = names.Hersteller;
    identity.Zentrale = names.Zentrale;
    identity.DeviceType = DeviceTypeOfCode(f.ShortDevice);
    identity.DeviceName = DeviceTypeName(identity.DeviceType);
}

void TakeDetectedIdentity(TDevInfoRec& identity, std::string_view deviceId, std::string_view firmware,
                          const SystemCatalogue& cat, Lang lang) {
    identity.DeviceId = deviceId;
    if (!firmware.empty()) DecodeFirmwareString(identity, firmware, cat, lang);
}

void DecodeIdentification(TDevInfoRec& identity, std::string_view text, const SystemCatalogue& cat, Lang lang) {
    identity = TDevInfoRec{};
    // At most 20 characters reach the decoder, so the 21st character, the separator, never lands
    // in szFirmware; the build is then read from the full text.
    DecodeFirmwareString(identity, text.substr(0, std::min(text.size(), kFirmwareStringLength)), cat, lang);
    identity.Build = Field(text, kBuild);
}

}  // namespace qx
