#pragma once
// The link's keys of the program's settings file, section "Interface".
#include <string>

#include "model/settings_keys.h"

namespace qx {

class SettingsFile;

inline constexpr const char* kInterfaceSection = "Interface";
// One default for every reader of the port setting.
inline constexpr const char* kDefaultComPort = ini::kComPortDefault;

struct InterfaceSettings {
    std::string ComPort = kDefaultComPort;  // "ComPort"
    bool ComLogActive = true;               // "Protokollieren"
    std::string MaxFlashSpeed = "115200";   // "MaxFlashSpeed"
};

// An empty port becomes the default; a speed not in the speed list becomes "115200".
InterfaceSettings LoadInterfaceSettings(const SettingsFile& file);
void SaveInterfaceSettings(SettingsFile& file, const InterfaceSettings& s);

}  // namespace qx
