#pragma once
// `Field: value` lines of a device identity, shared by decode-firmware and info.
#include <nlohmann/json.hpp>

#include "model/records.h"

namespace qx::cli {

enum class IdentityFields { Decoded, DecodedWithBuild, FromDevice };

// The device type's name is printed beside its number.
void PrintIdentity(const TDevInfoRec& i, IdentityFields which);
// The same fields as one JSON object (texts UTF-8, DeviceType a number).
nlohmann::json IdentityJson(const TDevInfoRec& i, IdentityFields which);

}  // namespace qx::cli
