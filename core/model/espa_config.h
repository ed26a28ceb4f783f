#pragma once
// Defaults, memory estimate and data check of the ESPA configuration.
#include <vector>

#include "model/espa_record.h"
#include "model/language.h"
#include "seams/user_dialogs.h"

namespace qx {

inline constexpr int kCheckValid = 1;
inline constexpr int kCheckInvalid = 3;

void ClearEspa(TCfgEspa& e, bool withDefaults);
// The port settings and headers of a new configuration; the tables are left as they are.
void SetEspaDefaults(TCfgEspa& e);

// Bytes of device text memory the three lists need; the editor subtracts it from 7168.
struct EspaRuleSize { int nameLen, grpStartLen, grpEndeLen, newTextLen, targets; };
struct EspaGroupSize { int nameLen, members; };
struct EspaPagerSize { int nameLen, numberLen; };
int EspaMemoryUsed(const std::vector<EspaRuleSize>& rules, const std::vector<EspaGroupSize>& groups,
                   const std::vector<EspaPagerSize>& pagers);
// The same estimate from a stored record (names as stored).
int EspaMemoryUsed(const TCfgEspa& e);

// 1 valid, 3 invalid; the first problem found is shown.
int CheckEspaDaten(const TCfgEspa& e, UserDialogs& ui, Lang lang);

}  // namespace qx
