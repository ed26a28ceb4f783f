/*
 * Tests how a project's device list is validated as one bus, where each device carries its address
 * and the device count it expects. BusConfigurationFindings returns each inconsistency as a
 * message, in the order found. CheckBusConfiguration posts every finding as an error line, shows a
 * single warning dialog for all of them and returns false when anything was found.
 */
#include <gtest/gtest.h>

#include "model/bus_configuration.h"

namespace qx {
namespace {

// One device per (address, count) pair, in list order.
DeviceList Bus(std::vector<std::pair<int, int>> devices) {
    DeviceList list;
    for (const auto& [address, count] : devices) {
        auto d = std::make_unique<TDeviceData>();
        d->cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(address);
        d->cfg.deviceConf.cVexoAnz = static_cast<std::uint8_t>(count);
        list.push_back(std::move(d));
    }
    return list;
}

// A repeated address leaves another address unfilled, so it also produces a missing-device
// finding. An address outside 1 to 32 adds its own line between the address-above-count finding
// and the missing-device finding.
TEST(BusConfiguration, FindingsInTheOrderTheyAreFound) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> bus;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"consistent, any order", {{2, 3}, {1, 3}, {3, 3}}, {}},
        {"empty project", {}, {}},
        {"second device repeats the first's address",
         {{1, 2}, {1, 2}},
         {"ERR1002 QuelixPro Doppelte Adresse  Gerät 2  Adresse 1  ist bereits vergeben ",
          "ERR1005 QuelixPro Es fehlt ein Gerät 2  "}},
        {"another count than the first device's",
         {{1, 2}, {2, 3}},
         {"ERR1000 QuelixPro Falsche Geräteanzahl in Gerät 2  Anzahl 3  soll 2 "}},
        {"address above the count",
         {{1, 2}, {3, 2}},
         {"ERR1001 QuelixPro Adresse ist größer als Anzahl Gerät 2  Adresse 3  Anzahl 2",
          "ERR1005 QuelixPro Es fehlt ein Gerät 2  "}},
        {"fewer devices than the count",
         {{1, 3}, {2, 3}},
         {"ERR1004 QuelixPro Projekt enthält 3 Geräte. Es sind aber nur 2 Geräate definiert "}},
        {"an address no bus has is its own finding",
         {{1, 2}, {200, 2}},
         {"ERR1001 QuelixPro Adresse ist größer als Anzahl Gerät 2  Adresse 200  Anzahl 2",
          "ERR1003 QuelixPro Device 2 has address 200, a bus has the addresses 1 to 32 ",
          "ERR1005 QuelixPro Es fehlt ein Gerät 2  "}},
    };
    // All messages are compared whole and in order against the list for each case.
    for (const auto& c : cases) EXPECT_EQ(BusConfigurationFindings(Bus(c.bus), Lang::En), c.found) << c.what;
}

TEST(BusConfiguration, EachFindingIsAnErrorLineAndOneWarningSaysSo) {
    PostQueue post;
    ScriptedDialogs dialogs;
    EXPECT_FALSE(CheckBusConfiguration(Bus({{1, 2}, {1, 2}}), post, dialogs, Lang::De));
    std::vector<std::string> lines;
    for (const auto& p : post.TakeAll()) lines.push_back(p.text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("E ERR1002 ", 0), 0u);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown[0].text, "ERR1006 Fehler in der VEXO Konfiguration\r\nBitte prüfen und korrigieren");

    // A consistent single-device bus returns true, posts nothing and opens no dialog. The earlier
    // TakeAll emptied the queue, so leftover lines cannot hide a wrong post.
    ScriptedDialogs none;
    EXPECT_TRUE(CheckBusConfiguration(Bus({{1, 1}}), post, none, Lang::De));
    EXPECT_TRUE(post.TakeAll().empty());
    EXPECT_TRUE(none.shown.empty());
}

}  // namespace
}  // namespace qx
