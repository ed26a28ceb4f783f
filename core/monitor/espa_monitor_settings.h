#pragma once
// The line monitor's own settings file: window geometry, mode and port parameters.
#include <array>
#include <optional>
#include <string>

#include "link/serial_port.h"
#include "model/settings_file.h"

namespace qx {

// Beside the data folder's other settings, so both front ends of the monitor share it.
inline constexpr const char* kEspaMonitorSettingsFile = "Tarnwick.ini";

// What the port dialog offers, as the settings file spells it.
inline constexpr std::array<const char*, 8> kEspaBaudrates{"600", "1200", "2400", "4800", "9600", "19200", "38400", "57600"};
inline constexpr std::array<const char*, 2> kEspaDataBits{"7", "8"};
inline constexpr std::array<const char*, 3> kEspaParities{"None", "Even", "Odd"};
inline constexpr std::array<const char*, 2> kEspaStopBits{"1", "2"};

// A port name of the old settings ("COM3") as the device path it stands for ("/dev/ttyS2"); any other
// name unchanged.
std::string EspaMonitorPortPath(const std::string& name);

struct EspaMonitorSettings {
    int left = 0, top = 0, width = 640, height = 480;
    int panelHexHeight = 100, panelEspaHeight = 100;
    int geraet = 1;  // 1 ESPA, 2 GSM
    std::string comPort = "COM1";
    std::string baudrate = "2400";
    std::string databits = "8";
    std::string parity = "None";
    std::string stopbits = "1";

    static EspaMonitorSettings Load(const SettingsFile& ini);
    // Data bits "7"/"8", parity "None"/"Even"/"Odd", stop bits "1"/"2"; nothing for other values.
    std::optional<LineFraming> Framing() const;
    void Save(SettingsFile& ini) const;
    // Only the port parameters (section "Interface"), as the port dialog saves them.
    void SaveInterface(SettingsFile& ini) const;
    // Speed, data bits, parity or stop bits the port dialog does not offer go back to their defaults;
    // true when one did.
    bool KeepListed();
    // Speed, parity, data bits and stop bits as the status bar shows them: "2400 None 8 1".
    std::string ParameterText() const;
    // A window position beyond the desktop starts at 0.
    void FitDesktop(int desktopWidth, int desktopHeight);
};

}  // namespace qx
