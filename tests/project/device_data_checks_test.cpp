/*
 * Tests the validation of device configuration pages, with dialog texts gathered by
 * ScriptedDialogs and compared whole in English and German. CheckRangeDaten goes through the
 * ticked address areas and shows one dialog per problem. Once an area proves invalid, it reports
 * kCheckInvalid without looking at later areas. CheckDeviceData runs a page check only when the
 * device's settings switch that page on, such as the external-device type or the display areas
 * flag.
 */
#include <functional>

#include <gtest/gtest.h>

#include "model/device_data_checks.h"

namespace qx {
namespace {

std::vector<std::string> Texts(const ScriptedDialogs& d) {
    std::vector<std::string> out;
    for (const auto& s : d.shown) out.push_back(s.text);
    return out;
}

TBereichRec Area(const char* start, const char* end, bool ticked = true) {
    TBereichRec a;
    a.AdrStart = start;
    a.AdrEnd = end;
    // Attrib1 set to 1 marks an area as ticked, and unticked areas are skipped by the check.
    a.Attrib1 = ticked ? 1 : 0;
    return a;
}

TEST(CheckRangeDaten, TickedAreasInOrderFirstProblemStops) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, TBereichRec>> areas;  // index, area
        int result;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"one area", {{2, Area("100", "199")}}, kCheckValid, {}},
        {"unticked areas do not count", {{0, Area("5", "1", false)}, {2, Area("100", "199")}}, kCheckValid, {}},
        {"end below start",
         {{0, Area("200", "100")}},
         kCheckInvalid,
         {"Warning: Error in area definition\r\nArea 1\r\nStart value 200 is greater than end value 100"}},
        {"both empty",
         {{4, Area("", "")}},
         kCheckInvalid,
         {"Warning: Error in area definition\r\nArea 5\r\nStart value  is empty, set to 0",
          "Warning: Error in area definition\r\nArea 5\r\nEnd value  is empty, set to 0",
          "Warning: Error in area definition\r\nArea 5\r\nStart value 0 and end value 0 are 0"}},
        {"nothing ticked", {}, kCheckInvalid, {"Warning: Error in area definition\r\nAt least one area must be specified"}},
        {"a valid area does not excuse a later wrong one",
         {{0, Area("1", "9")}, {1, Area("9", "1")}},
         kCheckInvalid,
         {"Warning: Error in area definition\r\nArea 2\r\nStart value 9 is greater than end value 1"}},
    };
    for (const auto& c : cases) {
        TBereichArr areas{};
        // Unlisted entries stay value-initialised and so unticked. The index sets the number in
        // the message, so index 4 shows as "Area 5".
        for (const auto& [i, a] : c.areas) areas[static_cast<std::size_t>(i)] = a;
        ScriptedDialogs dialogs;
        EXPECT_EQ(CheckRangeDaten(areas, dialogs, Lang::En), c.result) << c.what;
        EXPECT_EQ(Texts(dialogs), c.shown) << c.what;
    }
}

TEST(CheckRangeDaten, EmptyValuesBecomeZeroAndGermanTextsAreTheTables) {
    TBereichArr areas{};
    areas[0] = Area("", "7");
    ScriptedDialogs dialogs;
    // An empty start is replaced in place by "0" and a warning is shown, yet the resulting area
    // from 0 to 7 still counts as valid.
    EXPECT_EQ(CheckRangeDaten(areas, dialogs, Lang::De), kCheckValid);
    EXPECT_EQ(areas[0].AdrStart, "0");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Achtung Fehler in Bereichsdefinition\r\nBereich 1\r\nAnfangswert  ist leer wird auf 0 gesetzt ");
}

TEST(CheckDeviceData, EachPageOfTheDeviceIsCheckedAndOnlyThose) {
    TDeviceData d;
    ScriptedDialogs quiet;
    // A default device switches on no page check, so it passes without any dialog.
    EXPECT_EQ(CheckDeviceData(d, quiet, Lang::En), kCheckValid);
    EXPECT_TRUE(quiet.shown.empty());

    const std::vector<std::pair<std::function<void(TCfgZelvarQ&)>, std::string>> zelvarQ = {
        {[](TCfgZelvarQ& z) { z.sProject = ""; }, "ERR2350 Fehler Lumaport: Projekt ist nicht definiert"},
        {[](TCfgZelvarQ& z) { z.sQPEID = ""; }, "ERR2353 Fehler Lumaport: ID ist nicht definiert"},
        {[](TCfgZelvarQ& z) { z.sDatenServer = ""; }, "ERR2354 Fehler Lumaport: Datenserver ist nicht definiert"},
        {[](TCfgZelvarQ&) {}, ""},
    };
    // cExtDevice 4 enables the Lumaport checks. All three fields are set again before each change,
    // so exactly one is missing per case. An empty project, ID or data server each gives its own
    // error, and with all three set the device is valid.
    d.cfg.deviceConf.cExtDevice = 4;
    for (const auto& [change, shown] : zelvarQ) {
        d.cfgZelvarQ.sProject = "Anlage";
        d.cfgZelvarQ.sQPEID = "ID-7";
        d.cfgZelvarQ.sDatenServer = "daten.example";
        change(d.cfgZelvarQ);
        ScriptedDialogs dialogs;
        EXPECT_EQ(CheckDeviceData(d, dialogs, Lang::De), shown.empty() ? kCheckValid : kCheckInvalid);
        EXPECT_EQ(Texts(dialogs), shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{shown});
    }

    d.cfg.deviceConf.cExtDevice = 2;  // the modem's ESPA: its record is empty
    ScriptedDialogs espa;
    EXPECT_EQ(CheckDeviceData(d, espa, Lang::En), kCheckInvalid);
    EXPECT_EQ(Texts(espa), std::vector<std::string>{"ERR4006 ESPA Warning: no pagers defined"});

    d.cfg.deviceConf.cExtDevice = 0;
    d.cfg.msgConf.cAppSys2 = 0x02;  // display areas on, none ticked
    ScriptedDialogs areas;
    EXPECT_EQ(CheckDeviceData(d, areas, Lang::En), kCheckInvalid);
    // Only the number of dialogs is checked here, one for the display areas that are on but have
    // none ticked.
    EXPECT_EQ(areas.shown.size(), 1u);
}

}  // namespace
}  // namespace qx
