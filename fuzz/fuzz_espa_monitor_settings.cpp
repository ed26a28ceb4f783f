// The line monitor's settings on arbitrary bytes: whatever the file holds, the values in use are ones
// the port can take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "monitor/espa_monitor_session.h"
#include "monitor/espa_monitor_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qx::SettingsFile file;
    file.LoadFromString(std::string_view(reinterpret_cast<const char*>(data), size));
    qx::EspaMonitorSettings s = qx::EspaMonitorSettings::Load(file);
    s.KeepListed();
    if (!s.Framing() || !qx::EspaMonitorRate(s.baudrate)) __builtin_trap();
    s.FitDesktop(1920, 1080);
    if (s.left > 1920 || s.top > 1080) __builtin_trap();
    (void)qx::EspaMonitorPortPath(s.comPort);
    (void)s.ParameterText();
    return 0;
}
