#pragma once
// The line monitor's own settings file: window geometry, mode and port parameters.
#include <optional>
#include <string>

#include "link/serial_port.h"
#include "model/settings_file.h"

namespace qx {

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
    // A window position beyond the desktop starts at 0.
    void FitDesktop(int desktopWidth, int desktopHeight);
};

}  // namespace qx
