#pragma once
// Filling a simulated bus: default devices, or the devices of a project file; and writing them back.
#include <string>

#include "sim_bus.h"

namespace qx::sim {

// `count` devices at addresses 1..count with plausible identities.
void AddDefaultDevices(SimBus& bus, int count);
// The devices of a project file become the bus (their VEXO address, else their position).
bool LoadBusFromProject(SimBus& bus, const std::string& path, std::string* error);
bool DumpBusToProject(SimBus& bus, const std::string& path, std::string* error);

}  // namespace qx::sim
