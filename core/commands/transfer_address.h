#pragma once
// Which bus address a device record is reached at.
#include "model/records.h"

namespace qx {

inline constexpr int kMaxBusAddress = 32;

// 0 (the device on the cable) with "use address 0" or without a record, else the record's own address.
inline int TransferAddress(const TDeviceData* dev, bool useAddress0) {
    return useAddress0 || !dev ? 0 : dev->cfg.deviceConf.cVexoAdr;
}

}  // namespace qx
