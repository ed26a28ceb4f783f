/*
 * Loads interface settings from INI text and checks that each value falls back to its default when
 * missing or unusable, and that saved settings written out as text load back unchanged.
 */
#include <gtest/gtest.h>

#include "link/interface_settings.h"
#include "model/settings_file.h"

namespace qx {
namespace {

TEST(InterfaceSettings, ValuesAndTheirFallbacks) {
    struct Case {
        const char* ini;
        const char* port;
        bool log;
        const char* speed;
    };
    // An empty ComPort and a MaxFlashSpeed of 256000 both give the defaults, while 57600 is kept;
    // Protokollieren=0 turns logging off.
    const Case cases[] = {
        {"", kDefaultComPort, true, "115200"},
        {"[Interface]\nComPort=/dev/ttyUSB3\nProtokollieren=0\nMaxFlashSpeed=57600\n", "/dev/ttyUSB3", false, "57600"},
        {"[Interface]\nComPort=\nMaxFlashSpeed=256000\n", kDefaultComPort, true, "115200"},
    };
    for (const auto& c : cases) {
        SettingsFile f;
        f.LoadFromString(c.ini);
        const InterfaceSettings s = LoadInterfaceSettings(f);
        EXPECT_EQ(s.ComPort, c.port) << c.ini;
        EXPECT_EQ(s.ComLogActive, c.log) << c.ini;
        EXPECT_EQ(s.MaxFlashSpeed, c.speed) << c.ini;
    }
}

TEST(InterfaceSettings, SaveAndLoadAgain) {
    SettingsFile f;
    SaveInterfaceSettings(f, {"/dev/ttyACM1", false, "38400"});
    SettingsFile g;
    // The round trip goes through ToString and LoadFromString, so only what the text holds
    // survives.
    g.LoadFromString(f.ToString());
    const InterfaceSettings s = LoadInterfaceSettings(g);
    EXPECT_EQ(s.ComPort, "/dev/ttyACM1");
    EXPECT_FALSE(s.ComLogActive);
    EXPECT_EQ(s.MaxFlashSpeed, "38400");
}

}  // namespace
}  // namespace qx
