// The tree's page rules: which pages a device shows, from its records or from what a page reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "model/device_pages.h"
#include "model/project_state.h"

namespace qx::test {
namespace {

using Pages = std::vector<TreeDataType>;

TDeviceData NewDevice() {
    TDeviceData d;
    ApplyNewDeviceDefaults(d, NewDeviceNames{});
    return d;
}

// Every case starts from a new device's defaults, so a setter changes only the fields it names and
// every other rule sees its new-device value.
TEST(DevicePages, PagesFollowTheDeviceRecords) {
    const Pages base{tDevData, tDevConfig, tMsgConfig};
    // Expected lists are the three base pages plus the extras, sorted by enum value; this matches
    // PagesOf only while the enum order of these kinds is the tree order, which the last case
    // spells out in full.
    auto with = [&](std::initializer_list<TreeDataType> extra) {
        Pages p = base;
        p.insert(p.end(), extra);
        std::sort(p.begin(), p.end());
        return p;
    };
    // From the cases: texts need mode 2 or 3, LZ needs ShortH to be exactly "BOSC" in capitals,
    // areas hang only on bit 0x02 of cAppSys2 (0x03 has it, 0xFD is every other bit), ESPA comes
    // with protocols 1 and 2, and zelvarQ data adds nothing without protocol 4.
    const struct {
        const char* name;
        std::function<void(TDeviceData&)> set;
        Pages want;
    } cases[] = {
        {"a new device", [](TDeviceData&) {}, base},
        {"one text mode", [](TDeviceData& d) { d.cfg.msgConf.cAppPlugPlay = 1; }, base},
        {"texts from mode 2", [](TDeviceData& d) { d.cfg.msgConf.cAppPlugPlay = 2; }, with({tFatTexte})},
        {"texts in mode 3", [](TDeviceData& d) { d.cfg.msgConf.cAppPlugPlay = 3; }, with({tFatTexte})},
        {"LZ for BOSC", [](TDeviceData& d) { d.cfg.deviceInfo.ShortH = "BOSC"; }, with({tLzCode})},
        {"LZ only for BOSC exactly", [](TDeviceData& d) { d.cfg.deviceInfo.ShortH = "BOSCH"; }, base},
        {"LZ not for bosc", [](TDeviceData& d) { d.cfg.deviceInfo.ShortH = "bosc"; }, base},
        {"areas bit", [](TDeviceData& d) { d.cfg.msgConf.cAppSys2 = 0x03; }, with({tBereiche})},
        {"other bits of cAppSys2", [](TDeviceData& d) { d.cfg.msgConf.cAppSys2 = 0xFD; }, base},
        {"ESPA paging", [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 1; }, with({tEspaCfg})},
        {"ESPA modem", [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 2; }, with({tEspaCfg})},
        {"no page for protocol 3", [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 3; }, base},
        {"zelvarQ", [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 4; }, with({tZelvarqCfg})},
        {"zelvarQ data without the protocol",
         [](TDeviceData& d) {
             d.cfgZelvarQ.sQPEID = "QPE-1";
             d.cfgZelvarQ.IpAdr = "10.0.0.2";
         },
         base},
        {"everything at once, in tree order",
         [](TDeviceData& d) {
             d.cfg.msgConf.cAppPlugPlay = 2;
             d.cfg.deviceInfo.ShortH = "BOSC";
             d.cfg.msgConf.cAppSys2 = 0x02;
             d.cfg.deviceConf.cExtDevice = 1;
         },
         Pages{tDevData, tDevConfig, tMsgConfig, tFatTexte, tLzCode, tBereiche, tEspaCfg}},
    };
    for (const auto& c : cases) {
        // A fresh device per case keeps one setter from leaking into the next case.
        TDeviceData d = NewDevice();
        c.set(d);
        EXPECT_EQ(PagesOf(d), c.want) << c.name;
    }
}

TEST(DevicePages, ValuesAPageReportsOverrideTheRecord) {
    // The record alone shows texts (mode 2), areas (bit 0x02) and zelvarQ (protocol 4), but no LZ
    // page, since ESSR is not BOSC.
    TDeviceData d = NewDevice();
    d.cfg.msgConf.cAppPlugPlay = 2;
    d.cfg.msgConf.cAppSys2 = 0x02;
    d.cfg.deviceConf.cExtDevice = 4;
    d.cfg.deviceInfo.ShortH = "ESSR";
    // A negative value leaves the record to decide: -1 gives texts from mode 2 but no ESPA under
    // protocol 4, and -5 gives zelvarQ. Any other value decides alone, so areas need exactly 1,
    // and ESPA is on at 1 or 2 but off at 4.
    const struct {
        TreeDataType kind;
        int value;
        bool want;
    } cases[] = {
        {tFatTexte, 1, false}, {tFatTexte, 4, true},  {tFatTexte, -1, true},
        {tBereiche, 1, true},  {tBereiche, 0, false}, {tBereiche, 2, false}, {tBereiche, -1, true},
        {tEspaCfg, 2, true},   {tEspaCfg, 1, true},   {tEspaCfg, 4, false},  {tEspaCfg, -1, false},
        {tZelvarqCfg, 0, false}, {tZelvarqCfg, 4, true}, {tZelvarqCfg, -5, true},
        {tLzCode, 1, false},   {tDevConfig, 0, true}, {tDevice, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasPage(d, c.kind, c.value), c.want) << "kind " << int(c.kind) << " value " << c.value;
}

}  // namespace
}  // namespace qx::test
