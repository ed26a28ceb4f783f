/*
 * Maps between device type numbers, the codes found in firmware strings and the display names,
 * through one table indexed by type. Lookups by number fall back to row 0 "Unbekannt". Lookups by
 * code search only rows 1 onward, so an unmatched code also yields grUnbekannt.
 */
#include "model/device_types.h"

#include <algorithm>

namespace qx {

namespace {
// Newer firmware reports the four-letter code; older releases of a family report the
// three-letter family name, some padded with "_".
constexpr DeviceTypeRow kRows[kDeviceTypeRows] = {
    {{"UNBE", nullptr, nullptr, nullptr}, "Unbekannt"},
    {{"QDSP", "DSP_", "DSP", "QDS1"}, "Quelix Display"},
    {{"QDFB", "DFB_", "DFB", nullptr}, "Quelix Display FBF"},
    {{"QRED", "RED_", "RED", nullptr}, "Quelix Redundanzmodul"},
    {{"QESP", "ESP_", "ESP", nullptr}, "Quelix ESPA-Modul"},
    {{"QZLQ", "ZLQ_", "ZLQ", nullptr}, "Quelix zelvarQ Gateway"},
    {{"QDSM", "DSM_", "DSM", nullptr}, "Quelix Display Mini"},
    {{"QDSW", "DSW_", nullptr, nullptr}, "Quelix Display Wand"},
    {{"QDFR", "DFR_", nullptr, nullptr}, "Quelix Display FBF Rack"},
    {{"QREL", "REL_", "REL", nullptr}, "Quelix Relaismodul"},
    {{"QLAN", "LAN_", "LAN", nullptr}, "Quelix LAN Gateway"},
    {{"QBTM", "BTM_", nullptr, nullptr}, "Quelix Bluetooth-Modul"},
    {{"QSRV", "SRV_", nullptr, nullptr}, "Quelix Servicegeraet"},
};

constexpr std::size_t kMaxCodeLength = 40;
}  // namespace

const DeviceTypeRow& DeviceTypeRowOf(int type) {
    return (type >= 0 && type < kDeviceTypeRows) ? kRows[type] : kRows[grUnbekannt];
}

const char* DeviceTypeName(int type) { return DeviceTypeRowOf(type).name; }

std::vector<std::string> DeviceTypeNames() {
    std::vector<std::string> names;
    for (const auto& r : kRows) names.emplace_back(r.name);
    return names;
}

TGeraet DeviceTypeOfCode(std::string_view code) {
    // Input longer than 40 characters is cut before comparing.
    code = code.substr(0, std::min(code.size(), kMaxCodeLength));
    // The first row with a matching non-null form wins. For example, "DSP" matches row 1 through
    // its third form and gives type 1.
    for (int row = 1; row < kDeviceTypeRows; ++row)
        for (const char* form : kRows[row].codes)
            if (form != nullptr && code == form) return static_cast<TGeraet>(row);
    return grUnbekannt;
}

int DeviceTypeChoiceIndex(const std::vector<std::string>& names, int type) {
    // Names are compared as text against DeviceTypeName, which falls back to row 0 for an invalid
    // type. A result of 0 means either the first entry or no match.
    const auto it = std::find(names.begin(), names.end(), DeviceTypeName(type));
    return it == names.end() ? 0 : static_cast<int>(it - names.begin());
}

}  // namespace qx
