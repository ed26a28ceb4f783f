/*
 * Reads and writes the link's three keys in the Interface section, and on load replaces values the
 * link cannot use with defaults.
 */
#include "link/interface_settings.h"

#include "link/link_types.h"
#include "model/settings_file.h"

namespace qx {

InterfaceSettings LoadInterfaceSettings(const SettingsFile& file) {
    InterfaceSettings s;
    s.ComPort = file.GetString(kInterfaceSection, "ComPort", kDefaultComPort);
    // A stored empty string is treated like a missing key.
    if (s.ComPort.empty()) s.ComPort = kDefaultComPort;
    s.ComLogActive = file.GetBool(kInterfaceSection, "Protokollieren", true);
    s.MaxFlashSpeed = file.GetString(kInterfaceSection, "MaxFlashSpeed", "115200");
    // A negative SpeedCode means the text is not in the speed list, so the saved text is replaced.
    if (SpeedCode(s.MaxFlashSpeed) < 0) s.MaxFlashSpeed = "115200";
    return s;
}

void SaveInterfaceSettings(SettingsFile& file, const InterfaceSettings& s) {
    file.SetString(kInterfaceSection, "ComPort", s.ComPort);
    file.SetBool(kInterfaceSection, "Protokollieren", s.ComLogActive);
    file.SetString(kInterfaceSection, "MaxFlashSpeed", s.MaxFlashSpeed);
}

}  // namespace qx
