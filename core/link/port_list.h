#pragma once
// The serial ports of this machine, from udev: device path, stable /dev/serial/by-id name, adapter description.
#include <string>
#include <vector>

namespace qx {

struct SerialPortInfo {
    std::string path;         // /dev/ttyUSB0
    std::string byIdPath;     // /dev/serial/by-id/usb-..., empty when there is none
    std::string description;  // vendor and model of the adapter, or the driver
    bool accessible = false;  // the current user may open it for reading and writing
    bool simulated = false;   // a running simulator's link
};

// Real serial ports only (USB adapters, ACM devices, on-board UARTs with hardware behind them), sorted naturally.
std::vector<SerialPortInfo> ListSerialPorts();

// Natural order: digit runs compare as numbers, so ttyUSB2 comes before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b);
void SortPortNames(std::vector<std::string>& names);

}  // namespace qx
