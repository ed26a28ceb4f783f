#include "identity_output.h"

#include <iostream>
#include <string>
#include <utility>

#include "model/codepage.h"

namespace qx::cli {

void PrintIdentity(const TDevInfoRec& i, IdentityFields which) {
    const std::pair<const char*, std::string> fields[] = {
        {"szFirmware", i.szFirmware.str()}, {"ShortH", i.ShortH.str()},
        {"ShortBMZ", i.ShortBMZ.str()},     {"ShortDevice", i.ShortDevice.str()},
        {"szDevRel", i.szDevRel.str()},     {"devRelease", std::to_string(i.devRelease)},
        {"devVer", i.devVer.str()},         {"devOpt", i.devOpt.str()},
        {"Hersteller", i.Hersteller.str()}, {"Zentrale", i.Zentrale.str()},
        {"DeviceType", std::to_string(static_cast<int>(i.DeviceType))},
        {"DeviceName", i.DeviceName.str()}, {"Build", i.Build.str()},
        {"Checksum", i.Checksum.str()},     {"DeviceId", i.DeviceId.str()},
        {"minQuelixVer", i.minQuelixVer.str()},
    };
    const std::size_t count = which == IdentityFields::Decoded ? 12 : which == IdentityFields::DecodedWithBuild ? 13 : 16;
    for (std::size_t k = 0; k < count; ++k) std::cout << fields[k].first << ": " << Cp1252ToUtf8(fields[k].second) << '\n';
}

}  // namespace qx::cli
