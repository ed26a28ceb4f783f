#pragma once
// Which ports the monitor's port dialog offers.
#include <string>
#include <vector>

#include "link/port_list.h"
#include "model/language.h"

namespace qx {

inline constexpr Text kEspaNoPortsWarning{
    "Schnittstellen konnten nicht ermittelt werden \r\nEs stehen nur /dev/ttyS0 und /dev/ttyS1 zur Auswahl",
    "The serial ports could not be determined\r\nOnly /dev/ttyS0 and /dev/ttyS1 are offered"};

struct EspaMonitorPortChoice {
    std::vector<SerialPortInfo> ports;
    bool fallback = false;  // nothing found: warn with kEspaNoPortsWarning
};

// The system's serial devices (`listed`), plus `current` when it is a terminal device the system does
// not list (the link of a simulated line to its pseudo-terminal); the first two on-board ports when
// there is none at all.
EspaMonitorPortChoice EspaMonitorPorts(std::vector<SerialPortInfo> listed, const std::string& current);

}  // namespace qx
