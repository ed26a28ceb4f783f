#pragma once
// What the simulated devices keep of their clocks, pending messages and system-event logs, and
// how a JSON file seeds it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "link/blocks/event_rows.h"
#include "seams/clock.h"

namespace qx::sim {

struct DeviceLogStore {
    const Clock* clock = &SystemClock::Instance();  // the devices' clocks run with it
    std::map<int, std::int64_t> clockOffsetS;       // device time - clock time, by address
    std::map<int, std::vector<blocks::TMessageRow>> messages;  // pending messages, by address
    std::map<int, std::vector<blocks::TSysEventRow>> events;   // system-event log, by address
    int clears = 0;
};

// Seeds the store from JSON: {"messages": [{"address", "group", "detector", "status", "text1",
// "text2", "text3", "source", "vexo"}], "events": [{"address", "index", "time", "text"}],
// "clockOffset": {"1": -30}}. Texts are UTF-8. False with `error` set when the JSON is not usable
// or a number lies outside its field (the store is then left as it was).
bool SeedDeviceLog(DeviceLogStore& store, const std::string& json, std::string* error);

}  // namespace qx::sim
