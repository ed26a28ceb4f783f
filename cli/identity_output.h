#pragma once
// `Field: value` lines of a device identity, shared by decode-firmware and info.
#include "model/records.h"

namespace qx::cli {

enum class IdentityFields { Decoded, DecodedWithBuild, FromDevice };

void PrintIdentity(const TDevInfoRec& i, IdentityFields which);

}  // namespace qx::cli
