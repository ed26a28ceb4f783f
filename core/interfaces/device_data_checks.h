#pragma once
// The checks a device's display areas, ESPA and zelvarQ data must pass before they are written to a
// device; the editors run the same checks when their page is saved. The first problem found is shown
// through `dialogs` and makes the data invalid.
#include "model/espa_record.h"
#include "model/language.h"
#include "model/records.h"
#include "seams/user_dialogs.h"

namespace qx {

enum class DataCheck { Valid = 1, Invalid = 3 };

// Also sets an empty start or end value of a ticked area to "0", as it reports.
DataCheck CheckRangeDaten(TBereichArr& areas, UserDialogs& dialogs, Lang lang);
DataCheck CheckEspaDaten(const TCfgEspa& espa, UserDialogs& dialogs, Lang lang);
DataCheck CheckZelvarqDaten(const TCfgZelvarQ& zq, UserDialogs& dialogs);

// The checks a device record needs before a write, by its message configuration and external interface.
DataCheck CheckDeviceData(TDeviceData& dev, UserDialogs& dialogs, Lang lang);

}  // namespace qx
