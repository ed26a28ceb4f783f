/*
 * Tests the helpers behind the ESPA rule dialog. It covers the validation and normalisation of
 * rule input fields, the mapping of the event checkbox grid to a system index and bit, and the
 * default and example header texts.
 */
#include <gtest/gtest.h>

#include "interfaces/espa_dialog_rules.h"
#include "interfaces/espa_messages.h"

namespace qx {
namespace {

TEST(CheckRuleInput, GroupRangeNameAndBeepCode) {
    // CheckRuleInput names the first bad field and points to the table entry for its message.
    // Messages are compared by address, and the input is normalised in place: " 1 0 " is stored as
    // "1 0".
    const struct {
        RuleInput in;
        RuleField field;
        const Text* message;
        const char* storedStart;
    } cases[] = {
        {{"Fire", "10", "10", "2"}, RuleField::None, nullptr, "10"},
        {{"Fire", "10", "9", "2"}, RuleField::GrpEnde, &kEspaRangeReversed, "10"},
        {{"Fire", " 1 0 ", "11", "2"}, RuleField::None, nullptr, "1 0"},
        {{"Fire", "", "1", "2"}, RuleField::GrpStart, &kEspaNotANumber, ""},
        {{"Fire", "1", "x1", "2"}, RuleField::GrpEnde, &kEspaNotANumber, "1"},
        {{"Fire", "99999999999999999999", "1", "2"}, RuleField::GrpStart, &kEspaOutOfRange, "99999999999999999999"},
        {{"", "1", "2", "2"}, RuleField::Name, &kEspaRuleNameEmpty, "1"},
    };
    // Taken by copy, because CheckRuleInput rewrites the input and storedStart is checked on that
    // copy.
    for (auto c : cases) {
        const RuleInputProblem p = CheckRuleInput(c.in);
        EXPECT_EQ(p.field, c.field) << c.in.grpStart << ".." << c.in.grpEnde;
        EXPECT_EQ(p.message, c.message) << c.in.grpStart << ".." << c.in.grpEnde;
        EXPECT_EQ(c.in.grpStart, c.storedStart);
    }
    // An empty beep code is accepted and stored as "0".
    RuleInput noBeep{"Fire", "1", "2", ""};
    EXPECT_EQ(CheckRuleInput(noBeep).field, RuleField::None);
    EXPECT_EQ(noBeep.beepCode, "0");
}

// Column 0 of each row is the raised event and column 1 the idle one. The idle bit is the raised
// bit shifted up by 4, and across all rows each system ends with bits 0x07 and 0x70 set, giving
// 0x77.
TEST(RuleEventBoxes, EveryBitOnceAndIdleIsTheRaisedBitShifted) {
    int seen[2] = {0, 0};
    for (int row = 0; row < kRuleEventRows; ++row) {
        const RuleEventBox& raised = RuleEventBoxOf(row, 0);
        const RuleEventBox& idle = RuleEventBoxOf(row, 1);
        EXPECT_EQ(raised.system, idle.system);
        EXPECT_EQ(idle.bit, raised.bit << 4);
        seen[raised.system] |= raised.bit | idle.bit;
    }
    EXPECT_EQ(seen[0], 0x77);
    EXPECT_EQ(seen[1], 0x77);
    EXPECT_EQ(RuleEventBoxOf(5, 0).bit, 0x01);  // technical alarm
    EXPECT_TRUE(RuleEventBoxOf(5, 0).system);
}

TEST(EspaHeaderDialog, DefaultsAndExample) {
    const auto d = EspaHeaderDefaults();
    EXPECT_EQ(d[0], "ALARM ");
    EXPECT_EQ(d[3], "TAL ");
    EXPECT_EQ(d[4], "Ruhe ALARM ");
    EXPECT_EQ(d[5], " Ruhe Storung");
    EXPECT_EQ(d[7], "Ruhe TAL ");
    // With true, the given header is put in front of the example line; with false, it is left out.
    EXPECT_EQ(EspaHeaderExample(1, true, "ST "), std::string("ST ") + "101/2   STOERUNG  DKM 1.OG Fl.z.Nottr");
    EXPECT_EQ(EspaHeaderExample(6, false, "x"), "101/2   ABSCHALT  DKM 1.OG Fl.z.Nottr");
    EXPECT_EQ(EspaHeaderExample(2, false, "x"), "101/2   ABSCHLAT  DKM 1.OG Fl.z.Nottr");
    EXPECT_STREQ(EspaHeaderExampleLabel(3).in(Lang::De), "Bsp. Tech. Alarm :");
}

}  // namespace
}  // namespace qx
