#pragma once
// Which editor pages a device shows below its node in the project tree. The pages follow values in
// the device's own records, so the tree asks again whenever the user leaves a page.
#include <vector>

#include "model/records.h"

namespace qx {

// The page kinds a device has, in the order the tree shows them (ascending kind).
std::vector<TreeDataType> PagesOf(const TDeviceData& d);

// Whether a conditional page (message texts, LZ, display areas, zelvarQ, ESPA) belongs to the device.
// value is what a page reports while the user edits (the protocol selection, the display-area switch,
// the message-text mode); -1 decides from the record. The LZ page always follows the record. Other
// kinds: true for the three pages every device has, false otherwise.
bool HasPage(const TDeviceData& d, TreeDataType kind, int value = -1);

}  // namespace qx
