#pragma once
// The checks a device's display areas, ESPA and zelvarQ data must pass before they are written to a
// device; the editors run the same checks when their page is saved. The first problem found is shown
// through `dialogs` and makes the data invalid.
#include "model/espa_config.h"
#include "model/language.h"
#include "model/records.h"
#include "seams/user_dialogs.h"

namespace qx {

// Each gives kCheckValid or kCheckInvalid; the ESPA check is CheckEspaDaten (model/espa_config.h).

// Also sets an empty start or end value of a ticked area to "0", as it reports.
int CheckRangeDaten(TBereichArr& areas, UserDialogs& dialogs, Lang lang);
int CheckZelvarqDaten(const TCfgZelvarQ& zq, UserDialogs& dialogs);

// The checks a device record needs before a write, by its message configuration and external interface.
int CheckDeviceData(TDeviceData& dev, UserDialogs& dialogs, Lang lang);

}  // namespace qx
