#pragma once
// Decoding of the connect answer and the device-information answer (answers as ReadAnswer keeps them:
// LEN first, STX dropped). Pure functions: any bytes are safe.
#include <string>

#include "link/serial_port.h"
#include "model/records.h"

namespace qx {

struct ConnectAnswer {
    int adr = 0;
    int devicesOnBus = 0;
    int busInfoExtra = 0;
};
// False when the answer is too short to carry an address and a device count.
bool DecodeConnectAnswer(const Bytes& answer, ConnectAnswer& out);

// Fills the fields the answer carries; the others keep their values. False when the answer does not
// carry the device's identification (too short, or all of it blank): it is no information answer.
bool DecodeDeviceInfoAnswer(const Bytes& answer, TDevInfoRec& info);

// "Nov 26 2021 00:00:00" -> "211126.0000"
std::string BuildStampOfText(const std::string& buildText);

// Data positions of the information answer, shared with the simulated device.
namespace devinfo {
inline constexpr int kShortH = 4, kShortBmz = 9, kVersion = 14, kShortDevice = 20, kRelease = 25, kOptions = 28;
inline constexpr int kBuild = 38, kBuildLen = 20, kChecksum = 67, kIdPlain = 71, kIdTagged = 75, kIdLen = 12;
inline constexpr std::size_t kMinLenForId = 88;
inline constexpr std::size_t kVerSearchFrom = 70;  // "VER=" counts only after position 70 (1-based)
}  // namespace devinfo

}  // namespace qx
