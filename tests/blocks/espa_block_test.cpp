/*
 * Checks the ESPA configuration in both directions. EncodeEspaStream turns a TCfgEspa into one
 * stream: a header with port settings and item counts, a table of big-endian 16-bit item offsets
 * from byte 222, and then the rules, groups and pagers packed back to back from byte 1024. It
 * refuses references and counts the device could not hold. EspaReader takes the tagged answers of
 * a read one at a time through Take, rebuilds the record and expands reference bytes back into
 * codes. It also keeps an error state with the offending item's name, a stop error, and a list of
 * changed beep codes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "block_test_util.h"
#include "link/blocks/block_frames.h"
#include "link/blocks/espa_block.h"
#include "model/espa_config.h"

namespace qx::blocks {
namespace {

using test::Answer;
using test::B;
using test::Str;

// Two rules, one group, three pagers; references as bare codes, as the reader produces them.
std::unique_ptr<TCfgEspa> Small() {
    // ClearEspa sets the defaults first, so slots not set below, such as the second header, keep
    // their default text.
    auto e = std::make_unique<TCfgEspa>();
    ClearEspa(*e, true);
    e->cfgPort = {COM_0, br_9600, pa_Even, db_7, sb_2, p_RS485HD, "4321"};
    e->ProtDef = 0x81;
    e->E_Header[0] = "FIRE ";
    e->RegelAnz = 2;
    e->RegelArr[0].Name = "R001 Fire";
    e->RegelArr[0].AlTyp = 0x01;
    e->RegelArr[0].BeepCode = 5;
    e->RegelArr[0].GrpStart = "100";
    e->RegelArr[0].GrpEnde = "199";
    e->RegelArr[0].Target[0] = "G01";
    e->RegelArr[0].Target[1] = "P002";
    e->RegelArr[1].Name = "R002 Fault";
    e->RegelArr[1].AlTyp = 0x02;
    e->RegelArr[1].AlSysTyp = 0x40;
    e->RegelArr[1].GrpStart = "1";
    e->RegelArr[1].GrpEnde = "2";
    e->RegelArr[1].NewText = "Check";
    e->RegelArr[1].Target[0] = "P001";
    e->GruppeAnz = 1;
    e->GruppeArr[0].Name = "G01 Crew";
    e->GruppeArr[0].Member[0] = "P001";
    e->GruppeArr[0].Member[1] = "P003";
    e->PagerAnz = 3;
    e->PagerArr[0] = {"Anna", "100"};
    e->PagerArr[1] = {"Bob", "2000"};
    e->PagerArr[2] = {"Carl", "3"};
    return e;
}

// Reads a big-endian 16-bit value, as the offset table and rule count are stored.
std::uint16_t U16At(const Bytes& s, std::size_t at) { return static_cast<std::uint16_t>(s[at] << 8 | s[at + 1]); }

TEST(EspaStream, HeaderAndOffsetsFor2Rules1Group3Pagers) {
    const auto e = Small();
    const auto r = EncodeEspaStream(*e);
    ASSERT_TRUE(r.ok());
    const Bytes& s = r.value;
    // The stream opens with the NUL-terminated magic, followed by single-byte port and protocol
    // settings that include ProtDef.
    EXPECT_EQ(Str(s, 0, 7), std::string("ESPA01") + '\0');
    EXPECT_EQ(Str(s, 7, 7), std::string("\x00\x04\x01\x00\x01\x81\x01", 7));
    EXPECT_EQ(Str(s, 16, 4), "4321");
    // The rule count is 16 bits at byte 32, while the group and pager counts are single bytes at
    // 34 and 35.
    EXPECT_EQ(U16At(s, 32), 2);
    EXPECT_EQ(s[34], 1);
    EXPECT_EQ(s[35], 3);
    // Header slots are 21 bytes and NUL-padded.
    EXPECT_EQ(Str(s, 52, 21), std::string("FIRE ") + std::string(16, '\0'));
    EXPECT_EQ(Str(s, 52 + 21, 8), "Storung ");
    // Item sizes: rules 20 and 21, group 8, pagers 9, 9 and 7 bytes.
    const std::uint16_t expected[] = {1024, 1044, 1065, 1073, 1082, 1091, 1098};
    // Each offset is the previous one plus that item's size: 1024+20=1044, +21=1065 and so on.
    // After the last item comes one more entry holding the stream end, 1098.
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(U16At(s, 222 + 2 * i), expected[i]) << i;
    // Unused table entries up to 400 stay 0.
    for (std::size_t i = std::size(expected); i < 400; ++i) ASSERT_EQ(U16At(s, 222 + 2 * i), 0) << i;
    ASSERT_EQ(s.size(), 1098u);
    // The rule loses its "R001 " prefix. Its three type bytes come first, then NUL-terminated
    // texts. G01 becomes 200+1=201 and P002 becomes 2, and a 0 ends the list.
    EXPECT_EQ(Str(s, 1024, 20), std::string("\x01\x00\x05" "Fire\0" "100\0" "199\0" "\0" "\xC9\x02\0", 20));
    EXPECT_EQ(Str(s, 1065, 8), std::string("Crew\0\x01\x03\0", 8));
    EXPECT_EQ(Str(s, 1091, 7), std::string("Carl\0" "3\0", 7));
    // 1098 bytes need nine payloads, the last one only partly filled.
    EXPECT_EQ(SplitPayloads(BlockKind::Espa, s).size(), 1098u / 128 + 1);
}

TEST(EspaStream, ReferenceBytes) {
    struct Case {
        const char* ref;
        int expected;  // -1: not a valid reference
    };
    // G codes map to 200 plus 1 to 50, and P codes to 1 to 200. Text after a blank is ignored. A
    // zero, out-of-range, missing, non-digit or overlong number gives no byte.
    const Case cases[] = {
        {"G03 Crew", 203}, {"P017 Bob", 17}, {"G50", 250}, {"P200", 200}, {"P001", 1},
        {"G51", -1},       {"P201", -1},     {"P000", -1}, {"P", -1},     {"", -1},  {"Gxx", -1}, {"P99999", -1},
    };
    for (const Case& c : cases) {
        const auto b = EspaReferenceByte(c.ref);
        EXPECT_EQ(b ? int(*b) : -1, c.expected) << c.ref;
    }
}

TEST(EspaStream, RefusesWhatTheDeviceCouldNotHold) {
    struct Case {
        const char* name;
        void (*mutate)(TCfgEspa&);
        BlockErrc code;
    };
    // Each case breaks one thing in the small configuration. The last case reaches 400+1+1=402
    // items, above the 400 the table can hold.
    const Case cases[] = {
        {"target without number", [](TCfgEspa& e) { e.RegelArr[1].Target[3] = "Pager"; }, BlockErrc::EspaBadReference},
        {"group out of range", [](TCfgEspa& e) { e.GruppeArr[0].Member[0] = "G77 x"; }, BlockErrc::EspaBadReference},
        {"negative count", [](TCfgEspa& e) { e.PagerAnz = -1; }, BlockErrc::EspaTooLarge},
        {"too many groups", [](TCfgEspa& e) { e.GruppeAnz = 51; }, BlockErrc::EspaTooLarge},
        {"more than 400 entries", [](TCfgEspa& e) { e.RegelAnz = 400; e.PagerAnz = 1; }, BlockErrc::EspaTooLarge},
    };
    for (const Case& c : cases) {
        auto e = Small();
        c.mutate(*e);
        const auto r = EncodeEspaStream(*e);
        EXPECT_EQ(r.error.code, c.code) << c.name;
    }
    auto e = Small();
    e->RegelArr[1].Target[3] = "Pager";
    // The message quotes the bad reference and the name of the rule holding it.
    EXPECT_EQ(BlockErrorText(EncodeEspaStream(*e).error, Lang::En).rfind("ERR9046 ESPA reference >>Pager<< in R002 Fault", 0),
              0u);
}

// Each rule takes 3+36+41+41+81+2=204 bytes, so 400 rules reach about 81600 bytes past 1024. The
// count fits in the table, but the offsets exceed 16 bits.
TEST(EspaStream, OffsetsBeyond16BitsAreRefused) {
    auto e = std::make_unique<TCfgEspa>();
    e->RegelAnz = 400;
    for (auto& r : e->RegelArr) {
        r.Name = "R001 " + std::string(35, 'n');
        r.GrpStart = std::string(40, '1');
        r.GrpEnde = std::string(40, '2');
        r.NewText = std::string(80, 't');
        r.Target[0] = "P001";
    }
    const auto r = EncodeEspaStream(*e);
    EXPECT_EQ(r.error.code, BlockErrc::EspaTooLarge);
}

// 400 items fill the offset table: there is no entry for the end offset, and bytes 1022..1023
// (the two after the table) stay 0.
TEST(EspaStream, FullOffsetTableLeavesItsTrailer0) {
    // The 400-entry table spans bytes 222 to 1021, so once all 400 are used there is no slot left
    // for the end offset.
    auto e = std::make_unique<TCfgEspa>();
    ClearEspa(*e, true);
    e->PagerAnz = kEspaPagerCount;
    for (int i = 0; i < e->PagerAnz; ++i) e->PagerArr[i] = {"P" + std::to_string(i), std::to_string(1000 + i)};
    e->GruppeAnz = kEspaGroupCount;
    for (int i = 0; i < e->GruppeAnz; ++i) {
        e->GruppeArr[i].Name = "G" + std::to_string(i + 1) + " g";
        e->GruppeArr[i].Member[0] = "P001";
    }
    e->RegelAnz = kEspaEntryLimit - kEspaPagerCount - kEspaGroupCount;
    for (int i = 0; i < e->RegelAnz; ++i) {
        e->RegelArr[i].Name = "R" + std::to_string(i + 1) + " r";
        e->RegelArr[i].Target[0] = "G01";
    }
    for (const int items : {kEspaEntryLimit - 1, kEspaEntryLimit}) {
        // Only the pager count changes, giving 399 items and then 400 with the same rules and
        // groups.
        e->PagerAnz = items - e->RegelAnz - e->GruppeAnz;
        const auto r = EncodeEspaStream(*e);
        ASSERT_TRUE(r.ok()) << items;
        const Bytes& s = r.value;
        // A pager's size is its NUL-terminated name plus its four-digit NUL-terminated number,
        // since numbers run from 1000 upward.
        const std::size_t lastPager = ("P" + std::to_string(e->PagerAnz - 1)).size() + 1 + 4 + 1;  // name, number
        EXPECT_EQ(U16At(s, 222 + 2 * (items - 1)), s.size() - lastPager) << items << ": the last item's start";
        if (items < kEspaEntryLimit) {
            EXPECT_EQ(U16At(s, 222 + 2 * items), s.size()) << items << ": the end offset";
        }
        EXPECT_EQ(U16At(s, 1022), 0) << items;
    }
}

// Feeds answers until the reader ends.
void Feed(EspaReader& rd, const std::vector<Bytes>& data) {
    // Stops at the first step other than Next, as a caller would.
    for (const Bytes& d : data)
        if (rd.Take(Answer('O', d)) != TaggedStep::Next) return;
}

TEST(EspaRead, RoundTripOfAFullConfiguration) {
    const auto e = Small();
    // EspaAnswerData yields the answers a device would send for the record, so feeding them back
    // must rebuild it exactly.
    const auto data = EspaAnswerData(*e);
    ASSERT_TRUE(data.ok());
    EspaReader rd;
    Feed(rd, data.value);
    EXPECT_TRUE(rd.ReachedDevice());
    EXPECT_EQ(rd.ErrorState(), kEspaOk);
    EXPECT_FALSE(rd.StopError());
    EXPECT_TRUE(rd.Record() == *e);
    EXPECT_EQ(rd.DeviceRules(), 2);
    EXPECT_EQ(rd.DevicePagers(), 3);
}

TEST(EspaRead, ItemsAreNumberedAndReferencesExpanded) {
    EspaReader rd;
    // Rule one's texts lose leading zeros, so "0042" becomes 42 and "000" becomes 0. Its target
    // bytes 17, 203 and 1 expand to P017, G03 and P001. The nameless second rule is skipped. The
    // third ends without a list terminator. Each group member byte is written as a pager code, and
    // a pager without a name is skipped.
    Feed(rd, {B("R\x01\x02\x03" "Night\0" "0042\0" "000\0" "\0" "\x11\xCB\x01\0"), B("R\x01\0\0" "\0" "1\0" "2\0" "\0"),
              B("R\x01\0\0" "Day\0" "1\0" "2\0" "Txt\0" "\x05"),
              B("G" "Crew\0" "\x07\xCA\0"), B("P" "\0" "skipped\0"), B("P" "Anna\0" "55\0")});
    const TCfgEspa& e = rd.Record();
    ASSERT_EQ(e.RegelAnz, 2);
    EXPECT_EQ(e.RegelArr[0].Name, "R001 Night");
    EXPECT_EQ(e.RegelArr[0].GrpStart, "42");
    EXPECT_EQ(e.RegelArr[0].GrpEnde, "0");
    EXPECT_EQ(e.RegelArr[0].Target[0], "P017");
    EXPECT_EQ(e.RegelArr[0].Target[1], "G03");
    EXPECT_EQ(e.RegelArr[0].Target[2], "P001");
    EXPECT_EQ(e.RegelArr[0].Target[3], "");
    EXPECT_EQ(e.RegelArr[1].Name, "R002 Day");  // the nameless rule took no number
    EXPECT_EQ(e.RegelArr[1].Target[0], "P005");  // a list may end with the answer
    ASSERT_EQ(e.GruppeAnz, 1);
    EXPECT_EQ(e.GruppeArr[0].Name, "G01 Crew");
    EXPECT_EQ(e.GruppeArr[0].Member[1], "P202");
    ASSERT_EQ(e.PagerAnz, 1);
    EXPECT_EQ(e.PagerArr[0], (TEspaPager{"Anna", "55"}));
}

TEST(EspaRead, BeepCodeAboveNineIsReportedAndSetTo0) {
    EspaReader rd;
    // 9 is kept. 12 is above nine, so it is stored as 0, and the rule number and the received
    // value are recorded.
    Feed(rd, {B("R\x01\0\x09" "A\0" "1\0" "2\0" "\0" "\x01\0"), B("R\x01\0\x0C" "B\0" "1\0" "2\0" "\0" "\x01\0")});
    EXPECT_EQ(rd.Record().RegelArr[0].BeepCode, 9);
    EXPECT_EQ(rd.Record().RegelArr[1].BeepCode, 0);
    ASSERT_EQ(rd.BeepCodeFixes().size(), 1u);
    EXPECT_EQ(rd.BeepCodeFixes()[0], (BeepCodeFix{2, 12}));
    EXPECT_EQ(EspaBeepCodeText(rd.BeepCodeFixes()[0], Lang::En).rfind("ERR9065 ESPA rule 2: beep code 12", 0), 0u);
}

TEST(EspaRead, EndsAndErrorStates) {
    struct Case {
        const char* name;
        std::vector<Bytes> data;
        int state;
        const char* stateName;
        BlockErrc stop;
        TaggedStep last;
    };
    // Items that parse but are inconsistent set a state and a name yet let the read go on with
    // Next. Items cut short or overfull end it with Last and no name. A four-0xFF answer, or "E",
    // ends with a stop error instead.
    const Case cases[] = {
        {"end tag", {B("O")}, kEspaOk, "", BlockErrc::None, TaggedStep::Last},
        {"four FF under any tag", {B("R\xFF\xFF\xFF\xFF")}, kEspaOk, "", BlockErrc::EspaCorrupted, TaggedStep::Last},
        {"three FF are data", {B("H\xFF\xFF\xFF")}, kEspaOk, "", BlockErrc::None, TaggedStep::Next},
        {"not active", {B("E")}, kEspaOk, "", BlockErrc::EspaNotActive, TaggedStep::Last},
        {"short answer", {Bytes{}}, kEspaOk, "", BlockErrc::None, TaggedStep::Short},
        {"rule without targets", {B("R\x01\0\0" "Lonely\0" "1\0" "2\0" "\0" "\0")}, kEspaRules, "R001 Lonely",
         BlockErrc::None, TaggedStep::Next},
        {"group without members", {B("GEmpty\0" "\0")}, kEspaGroups, "G01 Empty", BlockErrc::None, TaggedStep::Next},
        {"pager without number", {B("PAnna\0" "\0")}, kEspaPagers, "", BlockErrc::None, TaggedStep::Next},
        {"rule cut short", {B("R\x01\0\0" "Cut")}, kEspaRules, "", BlockErrc::None, TaggedStep::Last},
        {"rule with 11 targets", {B("R\x01\0\0" "Many\0" "1\0" "2\0" "\0" "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\0")},
         kEspaRules, "", BlockErrc::None, TaggedStep::Last},
        {"group name unterminated", {B("GCrew")}, kEspaGroups, "", BlockErrc::None, TaggedStep::Last},
        {"port answer too short", {B("IESPA01\0\x01")}, kEspaPortData, "", BlockErrc::None, TaggedStep::Last},
    };
    for (const Case& c : cases) {
        EspaReader rd;
        TaggedStep last = TaggedStep::Next;
        // last keeps the step of the final Take, which is what the caller would act on.
        for (const Bytes& d : c.data) last = rd.Take(Answer('O', d));
        EXPECT_EQ(last, c.last) << c.name;
        EXPECT_EQ(rd.ErrorState(), c.state) << c.name;
        EXPECT_EQ(rd.ErrorName(), c.stateName) << c.name;
        EXPECT_EQ(rd.StopError().code, c.stop) << c.name;
    }
}

TEST(EspaRead, PortValuesOutOfRangeAreMalformed) {
    auto e = Small();
    Bytes port = EspaAnswerData(*e).value.at(0);
    port[1 + 8] = 9;  // baud rate beyond br_57600
    EspaReader rd;
    EXPECT_EQ(rd.Take(Answer('O', port)), TaggedStep::Last);
    EXPECT_EQ(rd.ErrorState(), kEspaPortData);
    // The bad value is not taken. The reader's own default baud rate stays, not the 9600 of the
    // sent record.
    EXPECT_EQ(rd.Record().cfgPort.Baudrate, br_19200);
}

TEST(EspaRead, NothingTakenMeansTheDeviceWasNotReached) {
    EspaReader rd;
    EXPECT_FALSE(rd.ReachedDevice());
    // The frame carries no usable data, so Take reports Short and the device still counts as not
    // reached.
    EXPECT_EQ(rd.Take(Bytes{0x05, 'O', 1, 'O', 0x03}), TaggedStep::Short);
    EXPECT_FALSE(rd.ReachedDevice());
    TCfgEspa defaults;
    ClearEspa(defaults, true);
    EXPECT_TRUE(rd.Record() == defaults);
}

TEST(EspaRead, HeadersFillInOrderAndExtraOnesAreIgnored) {
    EspaReader rd;
    std::vector<Bytes> data;
    // Ten header answers arrive. The first eight fill slots 0 to 7 in order, and the rest do not
    // disturb them.
    for (int i = 0; i < 10; ++i) data.push_back(Bytes{'H', static_cast<std::uint8_t>('a' + i), 0});
    Feed(rd, data);
    EXPECT_EQ(rd.Record().E_Header[0], "a");
    EXPECT_EQ(rd.Record().E_Header[7], "h");
}

TEST(EspaRead, StateTexts) {
    EXPECT_EQ(EspaStateText(kEspaOk, "", Lang::En), "");
    EXPECT_EQ(EspaStateText(kEspaGroups, "G01 Empty", Lang::En),
              "ERR9061 WARNING Data inconsistency\r\nArea: ERR9058 Group definitions\r\nGroup G01 Empty contains no "
              "pagers\r\n\r\nPlease check");
    // Malformed port data is no "not activated".
    for (const Lang l : {Lang::De, Lang::En}) {
        const std::string t = EspaStateText(kEspaPortData, "", l);
        EXPECT_NE(t.find("ERR9087 "), std::string::npos) << t;
        EXPECT_EQ(t.find("ERR9056"), std::string::npos) << t;
    }
    EXPECT_NE(EspaStateText(kEspaPortData, "", Lang::En).find("malformed port data"), std::string::npos);
    // An unknown state number gets the undefined text right after the common prefix.
    EXPECT_EQ(EspaStateText(9, "", Lang::De).find("ERR9060 undefiniert"), std::string("ERR9061 Achtung Daten inkonsistent\r\nBereich : ").size());
    EXPECT_EQ(BlockErrorText(test::Err(BlockErrc::EspaCorrupted), Lang::En).rfind("ERR9055 ESPA data is corrupted", 0), 0u);
}

}  // namespace
}  // namespace qx::blocks
