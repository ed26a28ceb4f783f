#pragma once
// The device side of the clock, the pending messages, the system-event log and the 'Q' clear.
#include <memory>

#include "device_log_seed.h"
#include "sim_bus.h"

namespace qx::sim {

void InstallDeviceLogHandlers(SimBus& bus, std::shared_ptr<DeviceLogStore> store);

}  // namespace qx::sim
