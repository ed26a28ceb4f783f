/*
 * Maps the monitor's settings between a SettingsFile and EspaMonitorSettings. Geometry and panel
 * heights go in the form section, the device mode in its own section, and the port parameters as
 * strings in the interface section. Load keeps each default for a missing key, and Framing turns
 * the parameter strings into a LineFraming. KeepListed resets values the dialog cannot show, and
 * old "COMn" names translate to "/dev/ttyS" paths.
 */
#include "monitor/espa_monitor_settings.h"

#include <algorithm>
#include <cctype>

#include "model/settings_keys.h"

namespace qx {

namespace {
int GetInt(const SettingsFile& ini, const char* section, const char* key, int def) {
    return static_cast<int>(ini.GetInt(section, key, def));
}
}  // namespace

std::string EspaMonitorPortPath(const std::string& name) {
    // Only "COM" plus one to three digits can match; anything shorter or longer is returned as
    // given.
    if (name.size() < 4 || name.size() > 6) return name;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return name;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return name;
        n = n * 10 + (name[i] - '0');
    }
    if (n < 1) return name;
    // The prefix test ignores case and the number counts from 1 while the device counts from 0. So
    // "com3" gives n = 3 and "/dev/ttyS2", while "COM0" and "COM00" are returned unchanged.
    return "/dev/ttyS" + std::to_string(n - 1);
}

EspaMonitorSettings EspaMonitorSettings::Load(const SettingsFile& ini) {
    using namespace ini;
    EspaMonitorSettings s;
    s.left = GetInt(ini, kFormEspa, kMainLeft, s.left);
    s.top = GetInt(ini, kFormEspa, kMainTop, s.top);
    s.width = GetInt(ini, kFormEspa, kMainWidth, s.width);
    s.height = GetInt(ini, kFormEspa, kMainHeight, s.height);
    s.panelHexHeight = GetInt(ini, kFormEspa, kPanelHexHeight, s.panelHexHeight);
    s.panelEspaHeight = GetInt(ini, kFormEspa, kPanelEspaHeight, s.panelEspaHeight);
    s.geraet = GetInt(ini, kSchnittstelle, kGeraet, s.geraet);
    s.comPort = ini.GetString(kInterface, kComPort, s.comPort);
    s.baudrate = ini.GetString(kInterface, kBaudrate, s.baudrate);
    s.databits = ini.GetString(kInterface, kDatabits, s.databits);
    s.parity = ini.GetString(kInterface, kParity, s.parity);
    s.stopbits = ini.GetString(kInterface, kStopbits, s.stopbits);
    return s;
}

void EspaMonitorSettings::Save(SettingsFile& ini) const {
    using namespace ini;
    ini.SetInt(kFormEspa, kMainLeft, left);
    ini.SetInt(kFormEspa, kMainTop, top);
    ini.SetInt(kFormEspa, kMainWidth, width);
    ini.SetInt(kFormEspa, kMainHeight, height);
    ini.SetInt(kFormEspa, kPanelHexHeight, panelHexHeight);
    ini.SetInt(kFormEspa, kPanelEspaHeight, panelEspaHeight);
    ini.SetInt(kSchnittstelle, kGeraet, geraet);
    // The interface section is written through the same function the port dialog calls on its own.
    SaveInterface(ini);
}

void EspaMonitorSettings::SaveInterface(SettingsFile& ini) const {
    using namespace ini;
    ini.SetString(kInterface, kComPort, comPort);
    ini.SetString(kInterface, kBaudrate, baudrate);
    ini.SetString(kInterface, kDatabits, databits);
    ini.SetString(kInterface, kParity, parity);
    ini.SetString(kInterface, kStopbits, stopbits);
}

std::optional<LineFraming> EspaMonitorSettings::Framing() const {
    struct Parity {
        const char* name;
        char code;
    };
    static constexpr Parity kParities[] = {{"None", 'N'}, {"Even", 'E'}, {"Odd", 'O'}};
    LineFraming f;
    // An unlisted spelling leaves a zero, which the check below turns into no framing. "8",
    // "Even", "1" gives 8 data bits, parity 'E' and 1 stop bit.
    f.dataBits = databits == "7" ? 7 : databits == "8" ? 8 : 0;
    f.stopBits = stopbits == "1" ? 1 : stopbits == "2" ? 2 : 0;
    f.parity = 0;
    for (const Parity& p : kParities)
        if (parity == p.name) f.parity = p.code;
    if (f.dataBits == 0 || f.stopBits == 0 || f.parity == 0) return std::nullopt;
    return f;
}

bool EspaMonitorSettings::KeepListed() {
    // A default-constructed struct supplies the reset values, so they always match the member
    // initializers: "2400", "8", "None", "1".
    const EspaMonitorSettings defaults;
    bool changed = false;
    const auto keep = [&](std::string& value, const auto& listed, const std::string& def) {
        // The lists hold const char*, so std::find compares against std::string by text, not by
        // pointer.
        if (std::find(listed.begin(), listed.end(), value) != listed.end()) return;
        value = def;
        changed = true;
    };
    keep(baudrate, kEspaBaudrates, defaults.baudrate);
    keep(databits, kEspaDataBits, defaults.databits);
    keep(parity, kEspaParities, defaults.parity);
    keep(stopbits, kEspaStopBits, defaults.stopbits);
    return changed;
}

std::string EspaMonitorSettings::ParameterText() const {
    return baudrate + " " + parity + " " + databits + " " + stopbits;
}

void EspaMonitorSettings::FitDesktop(int desktopWidth, int desktopHeight) {
    // Only a position past the desktop's far edge resets; width, height and negative positions are
    // left as they are.
    if (left > desktopWidth) left = 0;
    if (top > desktopHeight) top = 0;
}

}  // namespace qx
