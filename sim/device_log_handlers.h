#pragma once
// The device side of the clock, the pending messages, the system-event log and the 'Q' clear.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/blocks/event_rows.h"
#include "seams/clock.h"
#include "sim_bus.h"

namespace qx::sim {

struct DeviceLogStore {
    const Clock* clock = &SystemClock::Instance();  // the devices' clocks run with it
    std::map<int, std::int64_t> clockOffsetS;       // device time - clock time, by address
    std::map<int, std::vector<blocks::TMessageRow>> messages;  // pending messages, by address
    std::map<int, std::vector<blocks::TSysEventRow>> events;   // system-event log, by address
    int clears = 0;
};

void InstallDeviceLogHandlers(SimBus& bus, std::shared_ptr<DeviceLogStore> store);

// Seeds the store from JSON: {"messages": [{"address", "group", "detector", "status", "text1",
// "text2", "text3", "source", "vexo"}], "events": [{"address", "index", "time", "text"}],
// "clockOffset": {"1": -30}}. Texts are UTF-8. False with `error` set when the JSON is not usable.
bool SeedDeviceLog(DeviceLogStore& store, const std::string& json, std::string* error);

}  // namespace qx::sim
