#pragma once
// Which optional blocks a device has, by its own records: reads, writes and the comparison ask the same.
#include "model/records.h"

namespace qx {

inline bool HasAreas(const TDeviceData& d) { return (d.cfg.msgConf.cAppSys2 & 2) != 0; }
inline bool HasLz(const TDeviceData& d) { return d.cfg.deviceInfo.ShortH == "BOSC"; }
inline bool HasEspa(const TDeviceData& d) { return d.cfg.deviceConf.cExtDevice == 1 || d.cfg.deviceConf.cExtDevice == 2; }
inline bool HasZelvarQ(const TDeviceData& d) { return d.cfg.deviceConf.cExtDevice == 4; }
inline bool BluetoothInUse(const TDeviceData& d) { return (d.cfg.deviceConf.cSpecialOption & 0x80) != 0; }
// The device keeps message texts of its own (they are read and written directly at it).
inline bool KeepsTexts(const TDeviceData& d) {
    const int plugPlay = d.cfg.msgConf.cAppPlugPlay;
    return plugPlay == 2 || plugPlay == 4;
}

}  // namespace qx
