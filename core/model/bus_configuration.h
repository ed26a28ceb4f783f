#pragma once
// Whether the devices of a project form a consistent bus: one device count for all, each address
// within the count, used once, and no address missing. Run before a whole project is written.
#include <string>
#include <vector>

#include "model/language.h"
#include "model/project_state.h"
#include "seams/posting.h"
#include "seams/user_dialogs.h"

namespace qx {

// The findings in the order they are found; empty when the bus is consistent.
std::vector<std::string> BusConfigurationFindings(const DeviceList& devices, Lang lang);

// Posts each finding as an error line and shows ERR1006 once when there was any; true when there was none.
bool CheckBusConfiguration(const DeviceList& devices, PostQueue& post, UserDialogs& dialogs, Lang lang);

}  // namespace qx
