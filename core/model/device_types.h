#pragma once
// The device type table: the code a device reports in its firmware string and the name shown for it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace qx {

inline constexpr int kDeviceCodeForms = 4;

struct DeviceTypeRow {
    std::array<const char*, kDeviceCodeForms> codes;  // first = the code itself, then further forms or nullptr
    const char* name;
};

inline constexpr int kDeviceTypeRows = kDeviceTypeCount + 1;

// Row of a device type; values outside the table give row 0.
const DeviceTypeRow& DeviceTypeRowOf(int type);
const char* DeviceTypeName(int type);
// The 13 display names in table order, as the device editor lists them.
std::vector<std::string> DeviceTypeNames();

// Exact comparison (letter case included) of at most the first 40 characters with rows 1..12.
TGeraet DeviceTypeOfCode(std::string_view code);

// Index in `names` of the display name of `type` (values outside the table count as 0); 0 when absent.
int DeviceTypeChoiceIndex(const std::vector<std::string>& names, int type);

}  // namespace qx
