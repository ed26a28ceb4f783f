/*
 * Tests the comparisons between a device's records as the project holds them (confA) and as the
 * bus reports them (confB). Over wraps each Compare function into one Compare over a Records
 * bundle, and Diff runs it, collecting the trace lines it posts and the FieldChange list it fills.
 * The cases check equal records, single changes in German trace wording, field order, fields left
 * out, hidden secrets, bluetooth's stop at the first difference, and FormatChanges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/config_comparisons.h"

namespace qx {
namespace {

// One device's compared records, as the project (confA) or the bus (confB) holds them.
struct Records {
    TDevInfoRec info;
    TDevConfData conf;
    TMsgConfData msg;
    TRuheTextRec idle;
    // {} value-initialises the arrays. The cases index blue up to 9 and areas up to 23 (Bereich
    // 24).
    TBlueUsrArray blue{};
    TBereichArr areas{};
    TCfgZelvarQ zq;
};

// Fields not set here keep their defaults, which the cases expect to print as 0 or empty; for
// example, cSpecialOption shows confA >0<.
Records Project() {
    Records r;
    r.info.DeviceId = "QX-100";
    r.info.szFirmware = "FW 1.2";
    r.conf.szDeviceName = "Halle";
    r.conf.cVexoAdr = 2;
    r.conf.cVexoAnz = 3;
    r.msg.szTxtOffset = "10";
    r.idle.Zeile3 = "Ruhe";
    // Index 1 is the second user, named "Bluetooth 2" in the change list, just as areas[2] becomes
    // "Bereich 3".
    r.blue[1].szUser = "anna";
    r.blue[1].szPw = "geheim1";
    r.areas[2].AdrStart = "001/01";
    // tConnection is traced as a number: tmLAN gives confA >1< and tmLte gives confB >2<.
    r.zq.tConnection = tmLAN;
    r.zq.sPrjUser = "prj";
    r.zq.sPrjPw = "pw-alt";
    r.zq.GsmPin = "1234";
    r.zq.GsmPW = "gsm-alt";
    return r;
}

using Compare = std::function<bool(const Records&, const Records&, const TraceFn&, std::vector<FieldChange>*)>;

// Binding a member pointer to the comparison of that member's type gives all seven comparisons one
// signature, so the tests can loop over them.
template <class Rec>
Compare Over(Rec Records::*member, bool (*compare)(const Rec&, const Rec&, const TraceFn&, std::vector<FieldChange>*)) {
    return [=](const Records& a, const Records& b, const TraceFn& t, std::vector<FieldChange>* c) {
        return compare(a.*member, b.*member, t, c);
    };
}

const Compare kInfo = Over(&Records::info, CompareDevInfo);
const Compare kConf = Over(&Records::conf, CompareDevConfig);
const Compare kMsg = Over(&Records::msg, CompareMsgConfig);
const Compare kIdle = Over(&Records::idle, CompareRuheText);
const Compare kBlue = Over(&Records::blue, CompareBlueUser);
const Compare kAreas = Over(&Records::areas, CompareBereiche);
const Compare kZq = Over(&Records::zq, CompareZelvarQ);

struct Result {
    bool same;
    std::vector<std::string> lines;
    std::vector<FieldChange> changes;
};

// The trace callback appends each posted line to r.lines, the change list is filled through the
// pointer, and r.same is the comparison's own result.
Result Diff(const Compare& compare, const Records& a, const Records& b) {
    Result r;
    r.same = compare(a, b, [&](const std::string& line) { r.lines.push_back(line); }, &r.changes);
    return r;
}

TEST(ConfigComparisons, EqualRecordsPostNothing) {
    const Records p = Project();
    for (const Compare& compare : {kInfo, kConf, kMsg, kIdle, kBlue, kAreas, kZq}) {
        const Result r = Diff(compare, p, p);
        EXPECT_TRUE(r.same);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_TRUE(r.changes.empty());
    }
    EXPECT_TRUE(SameLz(TLzArray{}, TLzArray{}));
    EXPECT_TRUE(SameEspa(TCfgEspa{}, TCfgEspa{}));
}

// One field of the bus's record differs: one line in the device's wording, the same difference in the list.
TEST(ConfigComparisons, OneChangedFieldGivesOneLine) {
    // The trace name can differ from the FieldChange name. cVexoAnz is traced as cRedAnz,
    // cSpecialOption as cLanguage, and Attrib2 as Attrib1. The bus's byte 0xF6 appears as ö in
    // both the line and the change.
    const struct {
        Compare compare;
        std::function<void(Records&)> change;
        std::string line;
        FieldChange expected;
    } cases[] = {
        {kInfo, [](Records& r) { r.info.szFirmware = "FW 1.3"; },
         "T TRACE TRC2035 Anpassung confA >FW 1.2< confB >FW 1.3< ", {"szFirmware", "FW 1.2", "FW 1.3"}},
        {kInfo, [](Records& r) { r.info.DeviceId = ""; },
         "T TRACE TRC2034 DeviceId confA >QX-100< confB >< ", {"DeviceId", "QX-100", ""}},
        {kConf, [](Records& r) { r.conf.szDeviceName = "H\xF6he"; },
         "T TRACE TRC2011 szDevName confA >Halle< confB >Höhe< ", {"szDeviceName", "Halle", "Höhe"}},
        {kConf, [](Records& r) { r.conf.cVexoAnz = 200; },
         "T TRACE TRC2019 cRedAnz confA >3< confB >200< ", {"cVexoAnz", "3", "200"}},
        {kConf, [](Records& r) { r.conf.cSpecialOption = 7; },
         "T TRACE TRC2029 cLanguage confA >0< confB >7< ", {"cSpecialOption", "0", "7"}},
        {kConf, [](Records& r) { r.conf.cDeviceOut1 = 1; },
         "T TRACE TRC2030 cOptIf1 confA >0< confB >1< ", {"cDeviceOut1", "0", "1"}},
        {kMsg, [](Records& r) { r.msg.cAppExt4 = 9; },
         "T TRACE TRC2048 cAppExt4 confA >0< confB >9< ", {"cAppExt4", "0", "9"}},
        {kMsg, [](Records& r) { r.msg.szTxtOffset = "12"; },
         "T TRACE TRC2051 szTxtOffset confA >10< confB >12< ", {"szTxtOffset", "10", "12"}},
        {kIdle, [](Records& r) { r.idle.Zeile3 = "Ruhe "; },
         "T TRACE TRC2032 DeviceId APP >Ruhe< Gerät >Ruhe < ", {"Zeile3", "Ruhe", "Ruhe "}},
        {kAreas, [](Records& r) { r.areas[2].AdrStart = "001/02"; },
         "T TRACE TRC2052 Bereich 3  StartAdresse  arrA >001/01< arrB >001/02< ",
         {"Bereich 3 AdrStart", "001/01", "001/02"}},
        {kAreas, [](Records& r) { r.areas[2].Attrib2 = 5; },
         "T TRACE TRC2055 Bereich 3  Attrib1  arrA >0< arrB >5< ", {"Bereich 3 Attrib2", "0", "5"}},
        {kAreas, [](Records& r) { r.areas[23].AdrEnd = "9"; },
         "T TRACE TRC2053 Bereich 24  EndAdresse  arrA >< arrB >9< ", {"Bereich 24 AdrEnd", "", "9"}},
        {kBlue, [](Records& r) { r.blue[1].szUser = "bert"; },
         "T TRACE TRC2036 Bluetooth Benutzer confA >anna< confB >bert< ", {"Bluetooth 2 szUser", "anna", "bert"}},
        {kZq, [](Records& r) { r.zq.tConnection = tmLte; },
         "T TRACE TRC2057 tConnection confA >1< confB >2< ", {"tConnection", "1", "2"}},
        {kZq, [](Records& r) { r.zq.sPrjUser = "x"; },
         "T TRACE TRC2059 sProjUser confA >prj< confB >x< ", {"sPrjUser", "prj", "x"}},
    };
    // s is a copy of p, so only the case's change differs. With the project passed first, confA
    // shows, for example, "FW 1.2" and confB shows "FW 1.3".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Records p = Project();
        Records s = p;
        c.change(s);
        const Result r = Diff(c.compare, p, s);
        EXPECT_FALSE(r.same);
        EXPECT_EQ(r.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(r.changes, std::vector<FieldChange>{c.expected});
    }
}

// The lines follow the record's field order, cDevIf (TRC2012) before cVexoAdr (TRC2018), not the
// order in which they were set. Both area changes are listed.
TEST(ConfigComparisons, EveryDifferenceGetsItsLineInFieldOrder) {
    const Records p = Project();
    Records s = p;
    s.conf.cVexoAdr = 4;
    s.conf.cDevIf = 1;
    s.areas[0].Attrib1 = 1;
    s.areas[5].Attrib1 = 2;
    const Result conf = Diff(kConf, p, s);
    EXPECT_EQ(conf.lines, (std::vector<std::string>{"T TRACE TRC2012 cDevIf confA >0< confB >1< ",
                                                    "T TRACE TRC2018 cRedAdr confA >2< confB >4< "}));
    EXPECT_EQ(Diff(kAreas, p, s).changes.size(), 2u);
}

// What the devices ignore or count themselves does not make a block differ.
TEST(ConfigComparisons, FieldsOutsideTheTablesAreNotCompared) {
    // Fields nested in other records are ignored too. Neither recRuheText inside conf nor
    // BlueUserArr inside info makes kConf or kInfo differ.
    const std::function<void(Records&)> changes[] = {
        [](Records& r) { r.info.Build = "77"; },       [](Records& r) { r.info.BlueUserArr[0].szUser = "z"; },
        [](Records& r) { r.conf.cRedbAdr = 1; },       [](Records& r) { r.conf.recRuheText.Zeile1 = "z"; },
        [](Records& r) { r.msg.cAppExt1 = 1; },        [](Records& r) { r.msg.iCountAll = 5; },
        [](Records& r) { r.zq.GsmNetz = "z"; },        [](Records& r) { r.zq.IpAdr = "10.0.0.1"; },
        [](Records& r) { r.blue[3].enabled = true; },
    };
    for (const auto& change : changes) {
        const Records p = Project();
        Records s = p;
        change(s);
        for (const Compare& compare : {kInfo, kConf, kMsg, kIdle, kBlue, kAreas, kZq})
            EXPECT_TRUE(Diff(compare, p, s).same);
    }
}

// Passwords and PINs reach neither the trace nor the change list, only the fact that they changed.
TEST(ConfigComparisons, SecretsNeverShowTheirValues) {
    // Each line says only "geändert", and the FieldChange carries empty values with the hidden
    // flag set.
    const struct {
        Compare compare;
        std::function<void(Records&)> change;
        std::string line;
        std::string field;
    } cases[] = {
        {kZq, [](Records& r) { r.zq.sPrjPw = "pw-neu"; }, "T TRACE TRC2060 sProjPw geändert ", "sPrjPw"},
        {kZq, [](Records& r) { r.zq.GsmPin = "9876"; }, "T TRACE TRC2063 GsmPin geändert ", "GsmPin"},
        {kZq, [](Records& r) { r.zq.GsmPW = "gsm-neu"; }, "T TRACE TRC2068 GsmPW geändert ", "GsmPW"},
        {kBlue, [](Records& r) { r.blue[1].szPw = "geheim2"; }, "T TRACE TRC2037 Bluetooth Passowort geändert ",
         "Bluetooth 2 szPw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Records p = Project();
        Records s = p;
        c.change(s);
        const Result r = Diff(c.compare, p, s);
        EXPECT_FALSE(r.same);
        EXPECT_EQ(r.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(r.changes, (std::vector<FieldChange>{{c.field, "", "", true}}));
        for (Lang lang : {Lang::De, Lang::En}) {
            const std::string list = FormatChanges(r.changes, lang);
            EXPECT_EQ(list, "  " + c.field + (lang == Lang::De ? ": geändert\n" : ": changed\n"));
        }
    }
}

// Users 2, 5 and 10 differ, but only the first is posted. Within that user the name comes before
// the password, so one change remains.
TEST(ConfigComparisons, BluetoothStopsAtTheFirstDifference) {
    const Records p = Project();
    Records s = p;
    s.blue[1].szPw = "anders";
    s.blue[4].szUser = "eva";
    s.blue[9].szPw = "x";
    Result r = Diff(kBlue, p, s);
    EXPECT_EQ(r.lines, std::vector<std::string>{"T TRACE TRC2037 Bluetooth Passowort geändert "});
    s.blue[1].szUser = "bert";  // the name of the same user comes before its password
    r = Diff(kBlue, p, s);
    EXPECT_EQ(r.lines, std::vector<std::string>{"T TRACE TRC2036 Bluetooth Benutzer confA >anna< confB >bert< "});
    EXPECT_EQ(r.changes.size(), 1u);
}

// These return only a bool. A difference at LZ index 255, at rule 399 target 9, or in PagerAnz
// alone is enough.
TEST(ConfigComparisons, LzAndEspaDifferAnywhere) {
    TLzArray lz{};
    lz[255] = tLzVorAl;
    EXPECT_FALSE(SameLz(TLzArray{}, lz));
    TCfgEspa espa;
    espa.RegelArr[399].Target[9] = "P1";
    EXPECT_FALSE(SameEspa(TCfgEspa{}, espa));
    espa = {};
    espa.PagerAnz = 1;
    EXPECT_FALSE(SameEspa(TCfgEspa{}, espa));
}

// {"Zeile1", "Neu", "Alt"} prints "Alt -> Neu", each entry indented by two spaces. An empty list
// gives an empty string.
TEST(ConfigComparisons, ChangeListIsReadable) {
    // confA is the project's value, which replaces the bus's confB.
    const std::vector<FieldChange> changes = {{"Zeile1", "Neu", "Alt"}, {"cVexoAnz", "4", "3"}};
    EXPECT_EQ(FormatChanges(changes, Lang::En), "  Zeile1: Alt -> Neu\n  cVexoAnz: 3 -> 4\n");
    EXPECT_EQ(FormatChanges({}, Lang::De), "");
}

}  // namespace
}  // namespace qx
