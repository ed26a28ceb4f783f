/*
 * Tests the checks run on area definitions, the ESPA pager configuration and whole device data.
 * Each check runs against a ScriptedDialogs that records every dialog it shows, and the test
 * compares both the returned DataCheck and the recorded texts. Case tables start from a valid
 * record and break one thing, so the expected text shows which problem a check reports first.
 * Empty area values are the exception: each one gives its own notice, and checking goes on after
 * it.
 */
#include <functional>

#include <gtest/gtest.h>

#include "interfaces/device_data_checks.h"

namespace qx {
namespace {

// Flattens the recorded dialogs to their texts in display order, so a whole sequence can be
// compared with one EXPECT_EQ.
std::vector<std::string> Texts(const ScriptedDialogs& d) {
    std::vector<std::string> out;
    for (const auto& s : d.shown) out.push_back(s.text);
    return out;
}

// Attrib1 of 1 marks an area as ticked, and only ticked areas are checked. Passing false leaves
// even a reversed range like 5..1 unreported.
TBereichRec Area(const char* start, const char* end, bool ticked = true) {
    TBereichRec a;
    a.AdrStart = start;
    a.AdrEnd = end;
    a.Attrib1 = ticked ? 1 : 0;
    return a;
}

TEST(CheckRangeDaten, TickedAreasInOrderFirstProblemStops) {
    struct Case {
        const char* what;
        // Slot in TBereichArr. Messages count areas from 1, so slot 4 is reported as "Area 5".
        std::vector<std::pair<int, TBereichRec>> areas;  // index, area
        DataCheck result;
        std::vector<std::string> shown;
    };
    // In "both empty", each empty value gets its own notice and is set to 0, and then the 0..0
    // range still fails. The empty list leaves the zero-initialised array with no ticked area.
    const std::vector<Case> cases = {
        {"one area", {{2, Area("100", "199")}}, DataCheck::Valid, {}},
        {"unticked areas do not count", {{0, Area("5", "1", false)}, {2, Area("100", "199")}}, DataCheck::Valid, {}},
        {"end below start",
         {{0, Area("200", "100")}},
         DataCheck::Invalid,
         {"Warning: Error in area definition\r\nArea 1\r\nStart value 200 is greater than end value 100"}},
        {"both empty",
         {{4, Area("", "")}},
         DataCheck::Invalid,
         {"Warning: Error in area definition\r\nArea 5\r\nStart value  is empty, set to 0",
          "Warning: Error in area definition\r\nArea 5\r\nEnd value  is empty, set to 0",
          "Warning: Error in area definition\r\nArea 5\r\nStart value 0 and end value 0 are 0"}},
        {"nothing ticked", {}, DataCheck::Invalid, {"Warning: Error in area definition\r\nAt least one area must be specified"}},
        {"a valid area does not excuse a later wrong one",
         {{0, Area("1", "9")}, {1, Area("9", "1")}},
         DataCheck::Invalid,
         {"Warning: Error in area definition\r\nArea 2\r\nStart value 9 is greater than end value 1"}},
    };
    for (const auto& c : cases) {
        // A fresh array and dialog recorder for each case keep one case's messages out of the
        // next.
        TBereichArr areas{};
        for (const auto& [i, a] : c.areas) areas[static_cast<std::size_t>(i)] = a;
        ScriptedDialogs dialogs;
        EXPECT_EQ(CheckRangeDaten(areas, dialogs, Lang::En), c.result) << c.what;
        EXPECT_EQ(Texts(dialogs), c.shown) << c.what;
    }
}

// An empty start is written back into the record as "0" and reported once. The range 0..7 is then
// valid, so the result stays Valid. The expected German text keeps the double blank where the
// empty value goes and the trailing blank.
TEST(CheckRangeDaten, EmptyValuesBecomeZeroAndGermanTextsAreTheTables) {
    TBereichArr areas{};
    areas[0] = Area("", "7");
    ScriptedDialogs dialogs;
    EXPECT_EQ(CheckRangeDaten(areas, dialogs, Lang::De), DataCheck::Valid);
    EXPECT_EQ(areas[0].AdrStart, "0");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Achtung Fehler in Bereichsdefinition\r\nBereich 1\r\nAnfangswert  ist leer wird auf 0 gesetzt ");
}

// Smallest record that passes CheckEspaDaten: two named and numbered pagers, one rule with an
// alarm type and a target, and one group with a member. Each case below breaks exactly one of
// these.
TCfgEspa ValidEspa() {
    TCfgEspa e;
    e.PagerAnz = 2;
    e.PagerArr[0] = {str40("Wache"), str40("101")};
    e.PagerArr[1] = {str40("Chef"), str40("102")};
    e.RegelAnz = 1;
    e.RegelArr[0].Name = "R01 Alarm";
    e.RegelArr[0].AlTyp = 1;
    e.RegelArr[0].Target[0] = "G01";
    e.GruppeAnz = 1;
    e.GruppeArr[0].Name = "G01 Alle";
    e.GruppeArr[0].Member[0] = "P001";
    return e;
}

TEST(CheckEspaDaten, FirstProblemInTheOrderOfTheChecks) {
    struct Case {
        const char* what;
        std::function<void(TCfgEspa&)> change;
        // Only the "no groups" case expects a Warning; every other failure is shown as an Error.
        std::string shown;  // empty: valid
        DialogKind kind = DialogKind::Error;
    };
    // Pager codes in the texts are P plus the 1-based slot in three digits, so PagerArr[1] is
    // P002. When a rule has neither an alarm type nor targets, only ERR1014 for the targets is
    // reported.
    const std::vector<Case> cases = {
        {"valid", [](TCfgEspa&) {}, ""},
        {"cleared record", [](TCfgEspa& e) { e = TCfgEspa{}; }, "ERR4006 ESPA Warning: no pagers defined"},
        {"second pager without a name", [](TCfgEspa& e) { e.PagerArr[1].Name = ""; },
         "ERR4007 ESPA No pager name for pager P002"},
        {"pager without a number", [](TCfgEspa& e) { e.PagerArr[0].Number = ""; },
         "ERR4008 ESPA No pager number for pager P001"},
        {"no rules", [](TCfgEspa& e) { e.RegelAnz = 0; },
         "ERR4009 ESPA Warning: no rules defined\r\nAt least one rule must be defined\r\nPlease check"},
        {"rule with targets but no event kind", [](TCfgEspa& e) { e.RegelArr[0].AlTyp = 0; },
         "ERR4011 ESPA Rule R01 Alarm contains no alarm rule"},
        {"rule with neither reports the targets only",
         [](TCfgEspa& e) {
             e.RegelArr[0].AlTyp = 0;
             e.RegelArr[0].Target[0] = "";
         },
         "ERR1014 ESPA Rule R01 Alarm contains no groups or pagers"},
        {"no groups is a warning and still invalid", [](TCfgEspa& e) { e.GruppeAnz = 0; },
         "ERR1012 ESPA Warning: no groups defined\r\nPlease check", DialogKind::Warning},
        {"group without members", [](TCfgEspa& e) { e.GruppeArr[0].Member[0] = ""; },
         "ERR1013 ESPA Group G01 Alle contains no pagers"},
        {"counts beyond the tables are cut to them",
         [](TCfgEspa& e) {
             // The pager count is cut to the table size, so the check reaches the unset third slot
             // and reports P003. The negative rule count is never reached, because pager problems
             // come first.
             e.PagerAnz = 1'000'000;
             e.RegelAnz = -5;
         },
         "ERR4007 ESPA No pager name for pager P003"},
    };
    for (const auto& c : cases) {
        TCfgEspa espa = ValidEspa();
        c.change(espa);
        ScriptedDialogs dialogs;
        const DataCheck r = CheckEspaDaten(espa, dialogs, Lang::En);
        EXPECT_EQ(r, c.shown.empty() ? DataCheck::Valid : DataCheck::Invalid) << c.what;
        if (c.shown.empty()) {
            EXPECT_TRUE(dialogs.shown.empty()) << c.what;
            continue;
        }
        // ASSERT rather than EXPECT, so shown[0] is never read from an empty list.
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.shown[0].text, c.shown) << c.what;
        EXPECT_EQ(dialogs.shown[0].kind, c.kind) << c.what;
    }
}

// A default TDeviceData passes without any dialog. cExtDevice selects which page is checked: 4
// checks the three Lumaport fields with German texts, 2 checks the ESPA record, and 0 checks
// neither.
TEST(CheckDeviceData, EachPageOfTheDeviceIsCheckedAndOnlyThose) {
    TDeviceData d;
    ScriptedDialogs quiet;
    EXPECT_EQ(CheckDeviceData(d, quiet, Lang::En), DataCheck::Valid);
    EXPECT_TRUE(quiet.shown.empty());

    const std::vector<std::pair<std::function<void(TCfgZelvarQ&)>, std::string>> zelvarQ = {
        {[](TCfgZelvarQ& z) { z.sProject = ""; }, "ERR2350 Fehler Lumaport: Projekt ist nicht definiert"},
        {[](TCfgZelvarQ& z) { z.sQPEID = ""; }, "ERR2353 Fehler Lumaport: ID ist nicht definiert"},
        {[](TCfgZelvarQ& z) { z.sDatenServer = ""; }, "ERR2354 Fehler Lumaport: Datenserver ist nicht definiert"},
        {[](TCfgZelvarQ&) {}, ""},
    };
    // All three fields are refilled each round, so only the one the lambda clears is missing and
    // exactly one message is expected.
    d.cfg.deviceConf.cExtDevice = 4;
    for (const auto& [change, shown] : zelvarQ) {
        d.cfgZelvarQ.sProject = "Anlage";
        d.cfgZelvarQ.sQPEID = "ID-7";
        d.cfgZelvarQ.sDatenServer = "daten.example";
        change(d.cfgZelvarQ);
        ScriptedDialogs dialogs;
        EXPECT_EQ(CheckDeviceData(d, dialogs, Lang::De), shown.empty() ? DataCheck::Valid : DataCheck::Invalid);
        EXPECT_EQ(Texts(dialogs), shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{shown});
    }

    d.cfg.deviceConf.cExtDevice = 2;  // the modem's ESPA: its record is empty
    ScriptedDialogs espa;
    EXPECT_EQ(CheckDeviceData(d, espa, Lang::En), DataCheck::Invalid);
    EXPECT_EQ(Texts(espa), std::vector<std::string>{"ERR4006 ESPA Warning: no pagers defined"});

    d.cfg.deviceConf.cExtDevice = 0;
    d.cfg.msgConf.cAppSys2 = 0x02;  // display areas on, none ticked
    ScriptedDialogs areas;
    EXPECT_EQ(CheckDeviceData(d, areas, Lang::En), DataCheck::Invalid);
    // Only the count is checked here; the area texts are covered by the CheckRangeDaten tests.
    EXPECT_EQ(areas.shown.size(), 1u);
}

}  // namespace
}  // namespace qx
