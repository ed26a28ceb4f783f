// The settings file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qx::SettingsFile file;
    file.LoadFromString(bytes);
    (void)file.GetInt("Application", "Language", 1031);
    (void)file.GetBool("Option", "MenueOptionSpecial", false);
    (void)file.GetString("Interface", "ComPort", "COM1");
    // After loading, the value is set and a section is deleted, then the file is written and
    // reloaded. The 3 must come back whatever the input held.
    file.SetInt("Application", "LogLevel", 3);
    file.DeleteSection("WND FATTEXT");
    qx::SettingsFile again;
    again.LoadFromString(file.ToString());
    if (again.GetInt("Application", "LogLevel", 0) != 3) __builtin_trap();
    return 0;
}
