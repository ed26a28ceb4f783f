#pragma once
// The line a write project ends with when it ran through: which blocks went to which device, or that
// the devices already held the project and nothing was sent.
#include <string>

#include "commands/device_commands.h"

namespace qx {

// "I INF2091 ..." or "I INF2092 ...", one line for the log.
std::string WrittenLine(const ProjectWritePlan& plan, Lang lang);

}  // namespace qx
