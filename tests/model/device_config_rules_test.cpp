/*
 * Tests the rules behind the device configuration page. They cover mapping stored bytes to list
 * items, reading the page's text fields back, forcing dependent values and deriving which controls
 * are enabled. They also cover merging user edits into the values the device sent. Most tests
 * build a TDevConfData, run it through EntryOf or one rule function and compare fields; a device
 * whose short name is "REDB" changes where the bus values are stored.
 */
#include "model/device_config_rules.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

// Mirrors a configuration into the page's entry form: one flag per configuration box, list indexes
// for external protocol and interface, and the three address numbers as decimal text.
DevConfigEntry EntryOf(const TDevConfData& c) {
    DevConfigEntry e;
    for (const auto& b : DevConfigBoxes()) e.boxes.push_back(b.bit.Get(c));
    e.extItem = ExtProtocolItem(c.cExtDevice);
    e.ifItem = InterfaceItem(c.cBmzIfDef);
    e.cursorItem = c.cViewCursor;
    e.panelAddress = std::to_string(c.cBmzAdr);
    e.busAddress = std::to_string(c.cVexoAdr);
    e.busCount = std::to_string(c.cVexoAnz);
    return e;
}

TEST(DeviceConfigRules, ExternalProtocolItemsAreBitValues) {
    const struct {
        std::uint8_t value;
        int item;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 3}, {8, 4}, {3, 0}, {16, 0}, {255, 0}};
    for (const auto& c : cases) EXPECT_EQ(ExtProtocolItem(c.value), c.item) << int(c.value);
    for (int item = 0; item < 5; ++item) EXPECT_EQ(ExtProtocolItem(ExtDeviceOfItem(item)), item);
    EXPECT_EQ(ExtDeviceOfItem(4), 8);
    EXPECT_EQ(InterfaceItem(2), 1);
    // InterfaceItem gives -1 for values outside its list, such as 0 and 5, while 2 maps to item 1.
    EXPECT_EQ(InterfaceItem(0), -1);
    EXPECT_EQ(InterfaceItem(5), -1);
}

// A numeric field that is not a number stores 0 and the numeric fields after it keep their values.
TEST(DeviceConfigRules, CollectingStopsAtABadNumber) {
    const struct {
        const char *panel, *address, *count;
        int cBmzAdr, cVexoAdr, cVexoAnz;
    } cases[] = {{"12", "3", "4", 12, 3, 4},  {"x", "3", "4", 0, 9, 9},   {"", "3", "4", 0, 9, 9},
                 {" 7 ", "x", "4", 7, 0, 9}, {"7", "3", "", 7, 3, 0},   {"300", "3", "4", 44, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel + std::string("/") + c.address + "/" + c.count);
        TDevConfData work;
        work.cVexoAdr = work.cVexoAnz = 9;
        DevConfigEntry e = EntryOf(work);
        e.panelAddress = c.panel;
        e.busAddress = c.address;
        e.busCount = c.count;
        CollectDevConfig(e, work, {});
        EXPECT_EQ(work.cBmzAdr, c.cBmzAdr);
        EXPECT_EQ(work.cVexoAdr, c.cVexoAdr);
        EXPECT_EQ(work.cVexoAnz, c.cVexoAnz);
    }
}

TEST(DeviceConfigRules, RedundancyBusPanelEditsItsOwnPair) {
    TDevInfoRec id;
    id.ShortBMZ = "REDB";
    // A null panel pointer is accepted here; the short name alone marks the redundancy bus.
    const DevConfigSituation s = SituationOf(id, nullptr);
    EXPECT_TRUE(s.redb);
    EXPECT_TRUE(s.interfaceLocked);
    TDevConfData c;
    c.cDevIf = 1;
    c.cVexoAdr = c.cVexoAnz = 6;
    c.cRedbAdr = 2;
    const TDevConfData shown = DevConfigAsLoaded(c, s);
    // On load, cDevIf 1 becomes 2.
    EXPECT_EQ(shown.cDevIf, 2) << "panel interface cleared, bus ticked";
    EXPECT_EQ(BusFieldsOf(shown, s).first, 2);
    DevConfigEntry e = EntryOf(shown);
    e.busAddress = "5";
    e.busCount = "3";
    TDevConfData work = shown;
    CollectDevConfig(e, work, s);
    EXPECT_EQ(work.cRedbAdr, 5);
    EXPECT_EQ(work.cRedbAnz, 3);
    // The redundancy device stores the edited pair in cRedbAdr and cRedbAnz and resets the Vexo
    // pair to 1/1.
    EXPECT_EQ(work.cVexoAdr, 1);
    EXPECT_EQ(work.cVexoAnz, 1);
}

TEST(DeviceConfigRules, DependenciesForceValuesAndEnables) {
    struct Case {
        const char* what;
        std::uint8_t cDevIf, cBmzIfDef, cBmzArg1, cBmzArg2, cExtDevice;
        bool redb;
        std::uint8_t wantIfDef, wantArg1, wantArg2, wantVexo;
        bool termination, listenOnly;
    } cases[] = {
        {"panel off resets its controls", 0, 3, 2, 1, 4, false, 1, 1, 0, 1, false, false},
        {"RS485 half duplex may terminate", 3, 2, 3, 1, 4, false, 2, 3, 1, 7, true, true},
        {"RS232 no termination", 3, 1, 1, 0, 0, false, 1, 1, 0, 7, false, false},
        {"listen-only only with Lumaport", 3, 3, 3, 0, 1, false, 3, 1, 0, 7, true, false},
        {"bus off resets address and count", 1, 1, 1, 0, 0, false, 1, 1, 0, 1, false, false},
        {"bus off keeps them on REDB", 1, 1, 1, 0, 0, true, 1, 1, 0, 7, false, false},
    };
    // Bit 0 of cDevIf enables the panel controls and bit 1 the bus controls. With the panel off,
    // interface, Arg1 and Arg2 fall back to 1, 1 and 0. With the bus off, bus address and count
    // fall to 1 unless the device is REDB. Arg1 3 is kept with cExtDevice 4 and drops to 1 with
    // cExtDevice 1, and listen-only is enabled only in the first case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDevConfData d;
        d.cDevIf = c.cDevIf;
        d.cBmzIfDef = c.cBmzIfDef;
        d.cBmzArg1 = c.cBmzArg1;
        d.cBmzArg2 = c.cBmzArg2;
        d.cExtDevice = c.cExtDevice;
        d.cVexoAdr = d.cVexoAnz = 7;
        DevConfigSituation s;
        s.redb = c.redb;
        ApplyDevConfigRules(d, s);
        EXPECT_EQ(d.cBmzIfDef, c.wantIfDef);
        EXPECT_EQ(d.cBmzArg1, c.wantArg1);
        EXPECT_EQ(d.cBmzArg2, c.wantArg2);
        EXPECT_EQ(d.cVexoAdr, c.wantVexo);
        EXPECT_EQ(d.cVexoAnz, c.wantVexo);
        const DevConfigEnables en = EnablesOf(d, s);
        EXPECT_EQ(en.termination, c.termination);
        EXPECT_EQ(en.listenOnly, c.listenOnly);
        EXPECT_EQ(en.panelControls, (c.cDevIf & 1) != 0);
        EXPECT_EQ(en.busControls, (c.cDevIf & 2) != 0);
    }
}

TEST(DeviceConfigRules, DefaultsAndContactLines) {
    TBMZInfo panel;
    panel.BmzIf = 2;
    panel.BmzAdr = 7;
    const TDevConfData d = DevConfigDefaults(&panel);
    EXPECT_EQ(d.cBmzIfDef, 2);
    EXPECT_EQ(d.cBmzAdr, 7);
    EXPECT_EQ(d.cBmzArg1, 1);
    EXPECT_EQ(d.cViewCursor, 1);
    EXPECT_EQ(DevConfigDefaults(nullptr).cBmzAdr, 0);

    const std::vector<TDeviceIOItem> items = {{0, "a", ""}, {3, "b", ""}, {3, "c", ""}, {5, "d", ""}};
    // ContactLine returns the index of the last item with the given number, and 0 when no item has
    // it.
    EXPECT_EQ(ContactLine(items, 3), 2) << "the last match";
    EXPECT_EQ(ContactLine(items, 5), 3);
    EXPECT_EQ(ContactLine(items, 9), 0) << "no match: the first line";
    EXPECT_EQ(DevConfigSavedLine(2), "D DBG0057 QuelixPro Index >2< Device Configuration Changed and saved");
}

// The page shows some values in its own terms (interface kind 0 as RS232, an unused bus as 1/1); a store
// keeps the device's values there and takes only what the user changed, down to single check-box bits.
TEST(DeviceConfigRules, StoringKeepsWhatTheUserDidNotChange) {
    TDevConfData loaded;
    loaded.cBmzIfDef = 0;
    loaded.cVexoAdr = 3;
    loaded.cVexoAnz = 4;
    loaded.cBmzArg1 = 0x80;  // a bit no box shows
    loaded.szDeviceName = "Halle";
    const DevConfigSituation plain;
    // The page shows interface kind 0 as RS232 (1) and the unused bus as 1/1; these shown values
    // must not reach a store unless the user changes them.
    TDevConfData shown = DevConfigAsLoaded(loaded, plain);
    ApplyDevConfigRules(shown, plain);
    ASSERT_EQ(shown.cBmzIfDef, 1) << "the page shows RS232";
    ASSERT_EQ(shown.cVexoAdr, 1);

    struct Case {
        const char* what;
        void (*edit)(TDevConfData&);
        void (*expect)(TDevConfData&);
    };
    const Case cases[] = {
        {"nothing", [](TDevConfData&) {}, [](TDevConfData&) {}},
        {"the name", [](TDevConfData& c) { c.szDeviceName = "Nord"; }, [](TDevConfData& c) { c.szDeviceName = "Nord"; }},
        {"the interface kind", [](TDevConfData& c) { c.cBmzIfDef = 4; }, [](TDevConfData& c) { c.cBmzIfDef = 4; }},
        {"one box of a byte", [](TDevConfData& c) { SetBit(c.cBmzArg1, 1, true); },
         [](TDevConfData& c) { SetBit(c.cBmzArg1, 1, true); }},
        {"the bus address", [](TDevConfData& c) { c.cVexoAdr = 2; }, [](TDevConfData& c) { c.cVexoAdr = 2; }},
        {"an idle text", [](TDevConfData& c) { c.recRuheText.Zeile2 = "Ruhe"; },
         [](TDevConfData& c) { c.recRuheText.Zeile2 = "Ruhe"; }},
    };
    for (const Case& c : cases) {
        TDevConfData edited = shown;
        c.edit(edited);
        TDevConfData expected = loaded;
        c.expect(expected);
        // Each expected result starts from loaded and adds only the edit. For example, changing
        // the bus address stores cVexoAdr 2 while cVexoAnz stays 4, and setting bit 1 of Arg1
        // keeps the hidden 0x80 bit.
        EXPECT_TRUE(WithUserEdits(loaded, shown, edited) == expected) << c.what;
    }
}

TEST(DeviceConfigRules, RedundancyBusDeviceStoresItsVexoPairAsOne) {
    DevConfigSituation redb;
    redb.redb = true;
    TDevConfData c;
    c.cVexoAdr = 9;
    c.cVexoAnz = 1;
    // ForceStoredValues returns true only when it changed something, so the second call finds the
    // pair already at 1 and returns false; without REDB the 9 is left alone.
    EXPECT_TRUE(ForceStoredValues(c, redb));
    EXPECT_EQ(c.cVexoAdr, 1);
    EXPECT_FALSE(ForceStoredValues(c, redb)) << "said once";
    c.cVexoAdr = 9;
    EXPECT_FALSE(ForceStoredValues(c, DevConfigSituation{}));
}

}  // namespace
}  // namespace qx
