/*
 * Turns a device identity record into an ordered list of name/value pairs, then either prints them
 * as "name: value" lines or gathers them into one JSON object. Each text field is converted from
 * Windows-1252 to UTF-8, while devRelease and DeviceType stay numbers. The IdentityFields choice
 * cuts the list from the end. Decoded keeps the fields up to DeviceName, DecodedWithBuild adds
 * Build, and FromDevice also keeps Checksum, DeviceId and minQuelixVer.
 */
#include "identity_output.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "model/codepage.h"
#include "model/device_types.h"

namespace qx::cli {

namespace {

// The fields in the order they are shown; `which` takes the first 12, 13 or all.
std::vector<std::pair<const char*, nlohmann::json>> Fields(const TDevInfoRec& i, IdentityFields which) {
    // Every text member is read through str() and converted here, so all texts in both outputs are
    // UTF-8.
    const auto t = [](const auto& s) { return nlohmann::json(Cp1252ToUtf8(s.str())); };
    std::vector<std::pair<const char*, nlohmann::json>> f = {
        {"szFirmware", t(i.szFirmware)}, {"ShortH", t(i.ShortH)},
        {"ShortBMZ", t(i.ShortBMZ)},     {"ShortDevice", t(i.ShortDevice)},
        {"szDevRel", t(i.szDevRel)},     {"devRelease", i.devRelease},
        {"devVer", t(i.devVer)},         {"devOpt", t(i.devOpt)},
        {"Hersteller", t(i.Hersteller)}, {"Zentrale", t(i.Zentrale)},
        {"DeviceType", static_cast<int>(i.DeviceType)},
        {"DeviceName", t(i.DeviceName)}, {"Build", t(i.Build)},
        {"Checksum", t(i.Checksum)},     {"DeviceId", t(i.DeviceId)},
        {"minQuelixVer", t(i.minQuelixVer)},
    };
    // The resize depends on the initializer's order: 12 ends after DeviceName, 13 after Build, and
    // 16 keeps the whole list.
    f.resize(which == IdentityFields::Decoded ? 12 : which == IdentityFields::DecodedWithBuild ? 13 : 16);
    return f;
}

}  // namespace

void PrintIdentity(const TDevInfoRec& i, IdentityFields which) {
    for (const auto& [name, value] : Fields(i, which)) {
        // Strings are printed without the quotes dump() would add; the two numeric fields are
        // printed with dump().
        std::cout << name << ": " << (value.is_string() ? value.get<std::string>() : value.dump());
        // The DeviceType entry was built from an int, so get<int>() reads it back and the type's
        // name is printed beside the number.
        if (std::string_view(name) == "DeviceType") std::cout << " (" << DeviceTypeName(value.get<int>()) << ')';
        std::cout << '\n';
    }
}

nlohmann::json IdentityJson(const TDevInfoRec& i, IdentityFields which) {
    nlohmann::json j = nlohmann::json::object();
    // The values are moved because Fields returns a fresh vector. nlohmann::json's default object
    // keeps its keys sorted, so the JSON order differs from the printed order.
    for (auto& [name, value] : Fields(i, which)) j[name] = std::move(value);
    return j;
}

}  // namespace qx::cli
