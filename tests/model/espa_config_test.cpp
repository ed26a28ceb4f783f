/*
 * Checks the ESPA pager configuration. CheckEspaDaten reports only the first problem it finds, as
 * one dialog, in a fixed order of checks. EspaMemoryUsed follows a per-entry size estimate, and
 * ClearEspa without defaults leaves a value-initialized configuration. Each check case starts from
 * ValidConfig and breaks one thing.
 */
#include <gtest/gtest.h>

#include "model/espa_config.h"

namespace qx {
namespace {

// Two pagers, one group whose member names the first pager by its P001 label, and one rule with
// alarm kind 0x01 aimed at that group; this passes every check.
TCfgEspa ValidConfig() {
    TCfgEspa e;
    ClearEspa(e, true);
    e.PagerAnz = 2;
    e.PagerArr[0] = {"Chief", "1234"};
    e.PagerArr[1] = {"Deputy", "5678"};
    e.GruppeAnz = 1;
    e.GruppeArr[0].Name = "G01 Command";
    e.GruppeArr[0].Member[0] = "P001 Chief";
    e.RegelAnz = 1;
    e.RegelArr[0].Name = "R001 Fire";
    e.RegelArr[0].AlTyp = 0x01;
    e.RegelArr[0].Target[0] = "G01 Command";
    return e;
}

struct CheckCase {
    const char* name;
    void (*mutate)(TCfgEspa&);
    // Matched as a prefix of the shown text, so a bare code checks just the code and a full
    // message checks the whole text.
    const char* firstWord;  // code of the message shown, empty when valid
    DialogKind kind;
};

TEST(CheckEspaDaten, ReportsTheFirstProblemInOrder) {
    const CheckCase cases[] = {
        {"valid", [](TCfgEspa&) {}, "", DialogKind::Error},
        {"defaults only", [](TCfgEspa& e) { ClearEspa(e, true); }, "ERR4006", DialogKind::Error},
        {"pager without name", [](TCfgEspa& e) { e.PagerArr[1].Name = ""; }, "ERR4007 ESPA No pager name for pager P002",
         DialogKind::Error},
        {"pager without number", [](TCfgEspa& e) { e.PagerArr[0].Number = ""; }, "ERR4008 ESPA No pager number for pager P001",
         DialogKind::Error},
        {"no rules", [](TCfgEspa& e) { e.RegelAnz = 0; }, "ERR4009", DialogKind::Error},
        {"rule without anything", [](TCfgEspa& e) { e.RegelArr[0].AlTyp = 0; e.RegelArr[0].Target[0] = ""; },
         "ERR1014 ESPA Rule R001 Fire contains no groups or pagers", DialogKind::Error},
        {"rule without kind", [](TCfgEspa& e) { e.RegelArr[0].AlTyp = 0; }, "ERR4011 ESPA Rule R001 Fire contains no alarm rule",
         DialogKind::Error},
        {"system kind is enough", [](TCfgEspa& e) { e.RegelArr[0].AlTyp = 0; e.RegelArr[0].AlSysTyp = 0x02; }, "",
         DialogKind::Error},
        {"no groups", [](TCfgEspa& e) { e.GruppeAnz = 0; }, "ERR1012", DialogKind::Warning},
        {"empty group", [](TCfgEspa& e) { e.GruppeArr[0].Member[0] = ""; }, "ERR1013 ESPA Group G01 Command contains no pagers",
         DialogKind::Error},
    };
    // A warning (no groups) still returns kCheckInvalid; only the dialog kind tells it apart.
    // Pager numbers in messages count from 1, and a rule with neither kind nor target reports
    // ERR1014 rather than ERR4011.
    for (const auto& c : cases) {
        TCfgEspa e = ValidConfig();
        c.mutate(e);
        ScriptedDialogs ui;
        const int r = CheckEspaDaten(e, ui, Lang::En);
        if (std::string(c.firstWord).empty()) {
            EXPECT_EQ(r, kCheckValid) << c.name;
            EXPECT_TRUE(ui.shown.empty()) << c.name;
        } else {
            EXPECT_EQ(r, kCheckInvalid) << c.name;
            ASSERT_EQ(ui.shown.size(), 1u) << c.name;
            EXPECT_EQ(ui.shown[0].text.rfind(c.firstWord, 0), 0u) << c.name << ": " << ui.shown[0].text;
            EXPECT_EQ(ui.shown[0].kind, c.kind) << c.name;
        }
    }
}

TEST(CheckEspaDaten, SpeaksGerman) {
    TCfgEspa e = ValidConfig();
    e.PagerArr[0].Name = "";
    ScriptedDialogs ui;
    CheckEspaDaten(e, ui, Lang::De);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "ERR4007 ESPA Kein Pagername für Pager P001");
}

TEST(EspaMemory, FollowsTheEstimate) {
    TCfgEspa e;
    ClearEspa(e, true);
    EXPECT_EQ(EspaMemoryUsed(e), 0);
    e.PagerAnz = 1;
    e.PagerArr[0] = {"Chief", "123456"};
    // Each pager costs its name and number lengths plus 2: 5 + 6 + 2 = 13.
    EXPECT_EQ(EspaMemoryUsed(e), 13);
    // rule "R001 Fire"(9) + "1"(1) + "99"(2) + ""(0) + 4 + one target; group "G01 Command"(11) - 2 + one member
    e = ValidConfig();
    e.RegelArr[0].GrpStart = "1";
    e.RegelArr[0].GrpEnde = "99";
    // The last two sums are the pagers Chief/1234 and Deputy/5678, each being name + number + 2.
    EXPECT_EQ(EspaMemoryUsed(e), (9 + 1 + 2 + 0 + 4 + 1) + (11 - 2 + 1) + (5 + 4 + 2) + (6 + 4 + 2));
}

TEST(ClearEspa, WithoutDefaultsZeroesEverything) {
    TCfgEspa e = ValidConfig();
    ClearEspa(e, false);
    EXPECT_EQ(e, TCfgEspa{});
}

}  // namespace
}  // namespace qx
