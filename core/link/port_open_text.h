#pragma once
// The user's text for a port that did not open: what happened and what to do.
#include <string>

#include "link/serial_port.h"
#include "model/language.h"

namespace qx {

std::string PortOpenErrorText(const PortOpenResult& r, const std::string& port, Lang lang);

}  // namespace qx
