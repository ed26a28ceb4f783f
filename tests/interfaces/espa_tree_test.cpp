/*
 * Tests EspaTree, the editable view of a TCfgEspa record. Record2Espa builds the tree and
 * Espa2Record writes it back, and a full round trip must reproduce the record byte for byte.
 * Editing calls keep the codes in step: Pxxx for pagers, Gxx for groups, Rxxx for rules. Adding
 * obeys the per-list and shared limits, deleting renumbers later entries and every reference to
 * them, and renaming updates references. EspaMemoryOf estimates how much of the text memory the
 * tree uses.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstring>

#include "interfaces/espa_tree.h"
#include "model/espa_config.h"

namespace qx {
namespace {

// Pads or cuts the text to exactly len characters, so fields can be filled to their full size.
std::string Filled(const std::string& head, std::size_t len, char fill) {
    std::string s = head;
    s.resize(len, fill);
    return s;
}

// Every text at its full length, every target and member slot used, codes in display order.
TCfgEspa FullConfig(int rules, int groups, int pagers) {
    TCfgEspa e;
    ClearEspa(e, true);
    e.cfgPort = {COM_0, br_57600, pa_Odd, db_7, sb_2, p_RS485VD, Filled("9", 40, '9')};
    // Bit 0x80 is the keyword flag shown as a box in the tree. 0x15 fills other bits, which must
    // survive the round trip.
    e.ProtDef = 0x80 | 0x15;
    // Each header holds a non-ASCII byte, so the round trip must carry 8-bit text unchanged.
    for (int h = 0; h < kEspaHeaderCount; ++h) e.E_Header[h] = Filled(fmt::format("H{} \xC4", h), 80, 'h');
    for (int p = 0; p < pagers; ++p) e.PagerArr[p] = {Filled(fmt::format("N{}", p), 40, 'n'), Filled("0", 40, '7')};
    e.PagerAnz = pagers;
    for (int g = 0; g < groups; ++g) {
        e.GruppeArr[g].Name = Filled(fmt::format("G{:02d} ", g + 1), 40, 'g');
        for (int m = 0; m < kEspaTargetCount; ++m) e.GruppeArr[g].Member[m] = Filled(fmt::format("P{:03d} ", m + 1), 40, 'm');
    }
    e.GruppeAnz = groups;
    for (int r = 0; r < rules; ++r) {
        TEspaRule& rule = e.RegelArr[r];
        rule.Name = Filled(fmt::format("R{:03d} ", r + 1), 40, 'r');
        rule.AlTyp = 0x77;
        rule.AlSysTyp = 0x41;
        rule.GrpStart = Filled("1", 40, '1');
        rule.GrpEnde = Filled("2", 40, '2');
        rule.NewText = Filled("Text \xE9", 80, 't');
        rule.BeepCode = 9;
        // The first five slots name groups G01 to G05 and the rest name pagers, starting at P005.
        for (int k = 0; k < kEspaTargetCount; ++k)
            rule.Target[k] = Filled(k < 5 ? fmt::format("G{:02d} ", k + 1) : fmt::format("P{:03d} ", k), 40, 'x');
    }
    e.RegelAnz = rules;
    return e;
}

TEST(EspaTree, AFullConfigurationComesBackUnchanged) {
    // 400 rules alone, and 150 rules with every group and pager, both reach the limits that
    // AddRule enforces. The empty and single-entry configurations check the edges.
    const struct { int rules, groups, pagers; } limits[] = {{400, 0, 0}, {150, 50, 200}, {0, 0, 0}, {1, 1, 1}};
    for (const auto& l : limits) {
        const TCfgEspa original = FullConfig(l.rules, l.groups, l.pagers);
        // Same port settings but empty lists, so equality proves Espa2Record writes every list.
        // memcmp also checks the bytes that == does not compare.
        TCfgEspa back = FullConfig(0, 0, 0);  // other lists, same port
        const EspaTree t = Record2Espa(original);
        Espa2Record(t, back);
        EXPECT_TRUE(back == original) << l.rules << "/" << l.groups << "/" << l.pagers;
        EXPECT_EQ(std::memcmp(&back, &original, sizeof back), 0) << "bytes behind the texts differ";
        // The tree's estimate must agree with the estimate taken straight from the record.
        EXPECT_EQ(kEspaTextMemory - EspaMemoryOf(t).Free(), EspaMemoryUsed(original));
    }
}

// Clearing the keyword box drops only 0x80 from ProtDef, leaving 0x95 as 0x15.
TEST(EspaTree, KeywordBitFollowsTheBoxAndTheOtherBitsStay) {
    TCfgEspa e = FullConfig(1, 1, 1);
    EspaTree t = Record2Espa(e);
    ASSERT_TRUE(t.keyword);
    t.keyword = false;
    Espa2Record(t, e);
    EXPECT_EQ(e.ProtDef, 0x15);
}

// A bare code that matches a pager becomes "code name", for example P007 becomes "P007 Name7".
// Unknown codes such as P009 and G07 stay bare. Groups and rules are sorted by text, and a rule's
// targets list groups before pagers.
TEST(EspaTree, BareCodesAreExpandedAndTreesSorted) {
    TCfgEspa e;
    e.PagerAnz = 7;
    for (int p = 0; p < 7; ++p) e.PagerArr[p] = {fmt::format("Name{}", p + 1), "1"};
    e.GruppeAnz = 2;
    e.GruppeArr[0].Name = "G02 Late";
    e.GruppeArr[0].Member[3] = "P009";   // no such pager
    e.GruppeArr[1].Name = "G01 Early";
    e.GruppeArr[1].Member[0] = "P007";
    e.RegelAnz = 2;
    e.RegelArr[0].Name = "R002 B";
    e.RegelArr[1].Name = "R001 A";
    e.RegelArr[1].Target[0] = "P002";
    e.RegelArr[1].Target[1] = "G02";
    e.RegelArr[1].Target[2] = "G07";     // no such group

    const EspaTree t = Record2Espa(e);
    ASSERT_EQ(t.groups.size(), 2u);
    EXPECT_EQ(t.groups[0].text, "G01 Early");
    EXPECT_EQ(t.groups[0].members, (std::vector<EspaRef>{{"P007 Name7", EspaRefKind::Pager}}));
    EXPECT_EQ(t.groups[1].members, (std::vector<EspaRef>{{"P009", EspaRefKind::Pager}}));
    EXPECT_EQ(t.rules[0].text, "R001 A");
    EXPECT_EQ(t.rules[0].targets, (std::vector<EspaRef>{{"G02 Late", EspaRefKind::Group},
                                                        {"G07", EspaRefKind::Group},
                                                        {"P002 Name2", EspaRefKind::Pager}}));
    EXPECT_EQ(t.pagers[6], (EspaPagerRow{"P007", "Name7", "1"}));
}

// A negative count gives an empty list, and a count above a table's size is cut to that size.
TEST(EspaTree, CountsOutOfRangeAreClamped) {
    TCfgEspa e;
    e.RegelAnz = -3;
    e.GruppeAnz = 1 << 30;
    e.PagerAnz = 201;
    const EspaTree t = Record2Espa(e);
    EXPECT_TRUE(t.rules.empty());
    EXPECT_EQ(t.groups.size(), std::size_t(kEspaGroupCount));
    EXPECT_EQ(t.pagers.size(), std::size_t(kEspaPagerCount));
}

// The three parts add up to 13 + 7 + 22 = 42, so Free drops from 7168 to 7126.
TEST(EspaTree, MemoryEstimate) {
    EspaTree t;
    EXPECT_EQ(EspaMemoryOf(t).Free(), 7168);
    ASSERT_EQ(AddPager(t, "Fritz", "123456").refusal, EspaRefusal::None);
    EXPECT_EQ(EspaMemoryOf(t).pagers, 13);
    AddGroup(t, "Team");                                     // "G01 Team" 8 - 2
    DropPagerOnGroup(t, 0, 0);                               // + 1
    EXPECT_EQ(EspaMemoryOf(t).groups, 7);
    AddRule(t, "Fire", {1, 0, "10", "200", "abc", 0});       // "R001 Fire" 9 + 2 + 3 + 3 + 4
    DropGroupOnRule(t, 0, 0);                                // + 1
    EXPECT_EQ(EspaMemoryOf(t).rules, 22);
    EXPECT_EQ(EspaMemoryOf(t).Free(), 7168 - 13 - 7 - 22);
}

// Group 0 holds all four pagers. Rule 0 targets all three groups and all four pagers, seven
// targets in all.
EspaTree FourPagersThreeGroups() {
    EspaTree t;
    for (const char* n : {"Anna", "Bert", "Carl", "Dora"}) AddPager(t, n, "1");
    for (const char* n : {"One", "Two", "Three"}) AddGroup(t, n);
    for (int p = 0; p < 4; ++p) DropPagerOnGroup(t, p, 0);
    AddRule(t, "Fire", {1, 0, "1", "1", "", 0});
    for (int g = 0; g < 3; ++g) DropGroupOnRule(t, g, 0);
    for (int p = 0; p < 4; ++p) DropPagerOnRule(t, p, 0);
    return t;
}

std::vector<std::string> Texts(const std::vector<EspaRef>& refs) {
    std::vector<std::string> out;
    for (const auto& r : refs) out.push_back(r.text);
    return out;
}

// Deleting P002 Bert moves Carl and Dora down to P002 and P003. Group members and rule targets
// follow the new codes.
TEST(EspaTree, DeletingAPagerRenumbersTheLaterOnesEverywhere) {
    EspaTree t = FourPagersThreeGroups();
    DeletePager(t, 1);
    ASSERT_EQ(t.pagers.size(), 3u);
    EXPECT_EQ(t.pagers[1], (EspaPagerRow{"P002", "Carl", "1"}));
    EXPECT_EQ(t.pagers[2], (EspaPagerRow{"P003", "Dora", "1"}));
    const std::vector<std::string> pagers = {"P001 Anna", "P002 Carl", "P003 Dora"};
    EXPECT_EQ(Texts(t.groups[0].members), pagers);
    std::vector<std::string> targets = {"G01 One", "G02 Two", "G03 Three"};
    targets.insert(targets.end(), pagers.begin(), pagers.end());
    EXPECT_EQ(Texts(t.rules[0].targets), targets);
}

// The deleted group also disappears from the rule's targets, and the remaining groups move down to
// G01 and G02.
TEST(EspaTree, DeletingAGroupRenumbersTheLaterOnesAndItsTargets) {
    EspaTree t = FourPagersThreeGroups();
    DeleteGroup(t, 0);
    ASSERT_EQ(t.groups.size(), 2u);
    EXPECT_EQ(t.groups[0].text, "G01 Two");
    EXPECT_EQ(t.groups[1].text, "G02 Three");
    EXPECT_EQ(Texts(t.rules[0].targets),
              (std::vector<std::string>{"G01 Two", "G02 Three", "P001 Anna", "P002 Bert", "P003 Carl", "P004 Dora"}));
}

// A member or target shows the name it points to: renaming the group or pager renames it everywhere.
TEST(EspaTree, RenamingAGroupOrPagerRenamesItsReferences) {
    EspaTree t = FourPagersThreeGroups();
    RenameGroup(t, 1, "Zwei");
    ASSERT_EQ(EditPager(t, 2, "Carla", "9"), EspaRefusal::None);
    EXPECT_EQ(Texts(t.groups[0].members), (std::vector<std::string>{"P001 Anna", "P002 Bert", "P003 Carla", "P004 Dora"}));
    EXPECT_EQ(Texts(t.rules[0].targets), (std::vector<std::string>{"G01 One", "G02 Zwei", "G03 Three", "P001 Anna",
                                                                   "P002 Bert", "P003 Carla", "P004 Dora"}));
    DeletePager(t, 0);  // the renamed ones still follow their numbers
    EXPECT_EQ(Texts(t.groups[0].members), (std::vector<std::string>{"P001 Bert", "P002 Carla", "P003 Dora"}));
}

// In the mixed tree the 151st rule is refused with EntriesFull, although the rule table has room.
// Group 1 accepts ten drops, including repeats of the same pager, and refuses the eleventh. The
// rule refuses its eleventh target the same way.
TEST(EspaTree, LimitsRefuseTheNextEntry) {
    EspaTree rules, groups, pagers, mixed;
    for (int i = 0; i < kEspaRuleCount; ++i) AddRule(rules, "r", {});
    for (int i = 0; i < kEspaGroupCount; ++i) AddGroup(groups, "g");
    for (int i = 0; i < kEspaPagerCount; ++i) AddPager(pagers, "p", "1");
    for (int i = 0; i < 150; ++i) AddRule(mixed, "r", {});
    for (int i = 0; i < kEspaGroupCount; ++i) AddGroup(mixed, "g");
    for (int i = 0; i < kEspaPagerCount; ++i) AddPager(mixed, "p", "1");
    EXPECT_EQ(AddRule(rules, "r", {}).refusal, EspaRefusal::RulesFull);
    EXPECT_EQ(AddGroup(groups, "g").refusal, EspaRefusal::GroupsFull);
    EXPECT_EQ(AddPager(pagers, "p", "1").refusal, EspaRefusal::PagersFull);
    EXPECT_EQ(AddRule(mixed, "r", {}).refusal, EspaRefusal::EntriesFull);
    EXPECT_EQ(rules.rules.size(), std::size_t(kEspaRuleCount));
    EXPECT_EQ(rules.rules.back().text, "R400 r");
    EXPECT_EQ(mixed.rules.size(), 150u);

    EspaTree t = FourPagersThreeGroups();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(DropPagerOnGroup(t, 0, 1), EspaRefusal::None);
    for (int i = 0; i < 4; ++i) DropPagerOnGroup(t, 1, 1);
    EXPECT_EQ(DropPagerOnGroup(t, 2, 1), EspaRefusal::TargetsFull);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DropPagerOnRule(t, 0, 0), EspaRefusal::None);  // 7 targets + 3
    EXPECT_EQ(DropGroupOnRule(t, 0, 0), EspaRefusal::TargetsFull);
    EXPECT_EQ(t.rules[0].targets.size(), std::size_t(kEspaTargetCount));
}

// A new rule takes the code count + 1. After R001 is deleted, the count is 1, so "c" also becomes
// R002. EditRule keeps the code and re-sorts the rule, and "R002 Alarm OG" sorts before "R002 b".
TEST(EspaTree, NewRulesTakeTheCountPlusOneEvenWhenTaken) {
    EspaTree t;
    AddRule(t, "a", {});
    AddRule(t, "b", {});
    DeleteRule(t, 0);
    const EspaAdded added = AddRule(t, "c", {});
    ASSERT_EQ(t.rules.size(), 2u);
    EXPECT_EQ(t.rules[0].text, "R002 b");
    EXPECT_EQ(t.rules[1].text, "R002 c");
    EXPECT_EQ(added.index, 1);
    EditRule(t, 1, "Alarm OG", {0x10, 0, "5", "7", "", 3});  // keeps its code, sorts before "R002 b"
    EXPECT_EQ(t.rules[0].text, "R002 Alarm OG");
    EXPECT_EQ(t.rules[0].rec.BeepCode, 3);
    EXPECT_EQ(t.rules[1].text, "R002 b");
}

// Leading blanks are removed and trailing ones kept, so "  Max " is stored as "Max ". A name or
// number made only of blanks is refused. A refused edit leaves the row unchanged.
TEST(EspaTree, PagerFieldsLoseLeadingBlanksAndMustBeFilled) {
    EspaTree t;
    EXPECT_EQ(AddPager(t, "   ", "12").refusal, EspaRefusal::NameOrNumberMissing);
    EXPECT_EQ(AddPager(t, "  Max ", " 12").refusal, EspaRefusal::None);
    EXPECT_EQ(t.pagers[0], (EspaPagerRow{"P001", "Max ", "12"}));
    EXPECT_EQ(EditPager(t, 0, "Moritz", " "), EspaRefusal::PagerFieldMissing);
    EXPECT_EQ(t.pagers[0].name, "Max ");
    EXPECT_EQ(EditPager(t, 0, " Moritz", "34"), EspaRefusal::None);
    EXPECT_EQ(t.pagers[0], (EspaPagerRow{"P001", "Moritz", "34"}));
}

}  // namespace
}  // namespace qx
