/*
 * Checks the smaller blocks one by one: project information, idle texts, LZ assignments, Bluetooth
 * users and display areas. For each it pins the write layout, meaning slot widths, padding bytes
 * and how many 128-byte payloads the stream splits into. It also decodes answers built from that
 * layout or by hand, covering the decoders' cleaning, defaults and length errors.
 */
#include <gtest/gtest.h>

#include "block_test_util.h"
#include "link/blocks/area_block.h"
#include "link/blocks/block_frames.h"
#include "link/blocks/blue_user_block.h"
#include "link/blocks/idle_text_block.h"
#include "link/blocks/lz_block.h"
#include "link/blocks/project_info_block.h"

namespace qx::blocks {
namespace {

using test::Answer;
using test::B;
using test::Str;

// ---- project information

TEST(ProjectInfo, SlotsAreNulPaddedAndA64CharacterNameFillsItsSlot) {
    TProjectRec p;
    // A 64-character name fills its slot with no NUL, and the file slot follows directly at 64.
    p.Prj_Name = std::string(64, 'N');
    p.Prj_File = "Plant 7";
    const Payload b = EncodeProjectInfo(p);
    EXPECT_EQ(Str(b, 0, 64), std::string(64, 'N'));
    EXPECT_EQ(Str(b, 64, 8), std::string("Plant 7") + '\0');
    EXPECT_EQ(b[127], 0);

    p.Prj_Name = std::string(70, 'L');
    // A 70-character name is cut to 64, so byte 64 is the 'P' that starts the file name.
    EXPECT_EQ(Str(EncodeProjectInfo(p), 0, 65), std::string(64, 'L') + 'P');
}

TEST(ProjectInfo, RoundTripReplacesOnlyNameAndFile) {
    TProjectRec sent;
    sent.Prj_Name = std::string(64, 'x');
    sent.Prj_File = "Müller Straße";
    TProjectRec base;
    // Kde_Name is not in the block, so only the base can supply it.
    base.Kde_Name = "customer";
    const auto r = DecodeProjectInfoAnswer(Answer('R', EncodeProjectInfo(sent)), base);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value.Prj_Name, sent.Prj_Name);
    EXPECT_EQ(r.value.Prj_File, sent.Prj_File);
    EXPECT_EQ(r.value.Kde_Name, "customer");
}

TEST(ProjectInfo, DecodeDropsTrailingBlanksControlsAndFF) {
    Payload p{};
    std::fill(p.begin() + 64, p.end(), 0xFF);
    // The control bytes and 0xFF are dropped anywhere, then the trailing blanks go, leaving ABC. A
    // file slot of 0xFF only decodes as empty.
    const std::string name = std::string("A\x05" "B\xFF" "C \x01 ", 8);
    std::copy(name.begin(), name.end(), p.begin());
    const auto r = DecodeProjectInfoAnswer(Answer('R', p), TProjectRec{});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value.Prj_Name, "ABC");
    EXPECT_EQ(r.value.Prj_File, "");
}

// ---- idle texts

TEST(IdleTexts, EncodeIsFourBlankPaddedLinesThenFF) {
    // Each line is blank-padded or cut to 20 characters, and bytes 80 to 127 are 0xFF.
    TRuheTextRec t{"Line one", "", "A line of more than twenty", ">>"};
    const Payload b = EncodeIdleTexts(t);
    EXPECT_EQ(Str(b, 0, 20), "Line one            ");
    EXPECT_EQ(Str(b, 20, 20), std::string(20, ' '));
    EXPECT_EQ(Str(b, 40, 20), "A line of more than ");
    EXPECT_EQ(Str(b, 60, 20), ">>                  ");
    EXPECT_EQ(Str(b, 80, 48), std::string(48, '\xFF'));
}

TEST(IdleTexts, ReadBackLosesTrailingBlanksAndLine4IsAlwaysArrows) {
    const TRuheTextRec sent{"Fire Dept   ", " Gate 2", "x", "anything"};
    const auto r = DecodeIdleTextAnswer(Answer('C', IdleTextAnswerData(sent)));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, (TRuheTextRec{"Fire Dept", " Gate 2", "x", ">>"}));
}

TEST(IdleTexts, ShortAnswerIsAnError) {
    // The 59 data bytes plus 5 frame bytes make the 64 quoted in the error text.
    const auto r = DecodeIdleTextAnswer(Answer('C', Bytes(59, 'a')));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.code, BlockErrc::AnswerLength);
    EXPECT_EQ(BlockErrorText(r.error, Lang::En).rfind("ERR9042 COM READ_RText Invalid data length 64", 0), 0u);
}

// ---- LZ

TEST(Lz, TwoPartsRoundTrip) {
    TLzArray lz{};
    // Each entry gets i modulo kLzDefCount, so entry 128, the first of part two, is easy to check.
    for (int i = 0; i < kLzCount; ++i) lz[i] = static_cast<tLzDef>(i % kLzDefCount);
    const auto payloads = SplitPayloads(BlockKind::Lz, EncodeLz(lz));
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[1][0], 128 % kLzDefCount);
    TLzArray back{};
    for (int part = 0; part < kLzParts; ++part) {
        EXPECT_EQ(LzPartData(lz, part), payloads[part]);
        const auto r = DecodeLzAnswer(Answer('D', payloads[part]));
        ASSERT_TRUE(r.ok());
        // Each decoded part goes back into its half of the array.
        PlaceLzPart(back, part, r.value);
    }
    EXPECT_EQ(back, lz);
}

TEST(Lz, UnknownOrdinalsBecomeNoAssignmentAndShortPartsFail) {
    Payload p{};
    // 11 is read as tLzVorAl, while 12 and 0xFF have no value and become tLzNo.
    p[0] = 11;
    p[1] = 12;
    p[2] = 0xFF;
    const auto r = DecodeLzAnswer(Answer('D', p));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value[0], tLzVorAl);
    EXPECT_EQ(r.value[1], tLzNo);
    EXPECT_EQ(r.value[2], tLzNo);
    EXPECT_FALSE(DecodeLzAnswer(Answer('D', Bytes(127, 1))).ok());
}

// ---- Bluetooth users

TEST(BlueUsers, TenEmptyUsersStillGoAsFourFramesStartingWithTheMagic) {
    const Bytes s = EncodeBlueUsers(TBlueUsrArray{});
    // A 10-byte magic is followed by ten 42-byte slots, giving 430 bytes. These go as four
    // payloads (512 bytes), the last one NUL-padded by 82.
    ASSERT_EQ(s.size(), 430u);
    const auto payloads = SplitPayloads(BlockKind::BlueUsers, s);
    ASSERT_EQ(payloads.size(), 4u);
    EXPECT_EQ(Str(payloads[0], 0, 10), std::string("BlueUsr02") + '\0');
    EXPECT_EQ(Str(payloads[3], 430 - 384, 512 - 430), std::string(82, '\0'));
}

TEST(BlueUsers, SlotsHoldNameAndPasswordCutAt21) {
    TBlueUsrArray u{};
    u[0] = {"admin", "secret", true};
    // Names and passwords are cut to 21 bytes with no terminator when full.
    u[9] = {std::string(25, 'U'), std::string(21, 'P'), false};
    const Bytes s = EncodeBlueUsers(u);
    EXPECT_EQ(Str(s, 10, 21), "admin" + std::string(16, '\0'));
    EXPECT_EQ(Str(s, 31, 21), "secret" + std::string(15, '\0'));
    EXPECT_EQ(Str(s, 10 + 9 * 42, 21), std::string(21, 'U'));
    EXPECT_EQ(Str(s, 10 + 9 * 42 + 21, 21), std::string(21, 'P'));
    EXPECT_EQ(BlueUserPasswordAt(9), 10u + 9 * 42 + 21);
}

TEST(BlueUsers, AnswersDecodeToUsersAndTheEnd) {
    struct Case {
        const char* name;
        Bytes answer;
        BlueUserAnswer expected;
    };
    // The first ';' separates name and password, so a ';' in the password survives. An empty slot
    // decodes as an empty user, not as the end. Only "N" ends the list, and an answer too short
    // for a value gives an empty user.
    const Case cases[] = {
        {"user", Answer('U', BlueUserAnswerData({"anna", "pw;1", true}, 0)), {false, {"anna", "pw;1", false}}},
        {"empty slot", Answer('U', BlueUserAnswerData({}, 3)), {false, {}}},
        {"no separator", Answer('U', B("0bob\0\0")), {false, {"bob", "", false}}},
        {"end", Answer('U', B("N")), {true, {}}},
        {"6 bytes but not N", Answer('U', B("X")), {false, {}}},
        {"too short for a value", Answer('U', B("0a")), {false, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeBlueUserAnswer(c.answer), c.expected) << c.name;
    EXPECT_EQ(Answer('U', BlueUserEndData()).size(), 6u);
}

// ---- display areas

TEST(Areas, EntriesAreZeroPaddedAndGoAsFiveFrames) {
    TBereichArr a{};
    for (auto& x : a) x = {"0", "0", 0, 0};
    a[0] = {"100", "19999", 1, 7};
    const Bytes s = EncodeAreas(a);
    ASSERT_EQ(s.size(), 576u);
    // Start and end are zero-padded to 11 digits, followed by a separator at 22 and a flag at 23.
    // The fourth field is not written. 576 bytes split into five payloads, and the last half of
    // the fifth is 0xFF.
    EXPECT_EQ(Str(s, 0, 22), "0000000010000000019999");
    EXPECT_EQ(s[22], kAreaSeparator);
    EXPECT_EQ(s[23], 1);
    const auto payloads = SplitPayloads(BlockKind::Areas, s);
    ASSERT_EQ(payloads.size(), 5u);
    EXPECT_EQ(Str(payloads[4], 64, 64), std::string(64, '\xFF'));
}

TEST(Areas, AnswersDecode) {
    struct Case {
        const char* name;
        Bytes answer;
        bool first;
        AreaAnswer expected;
    };
    // In the first answer, a 6-byte "N" or an area of all ones means the end or an unset area. In
    // later answers, the ones are a real address. Leading zeros are stripped, but one digit is
    // kept.
    const Case cases[] = {
        {"first answer of 6 bytes ends", Answer('M', B("N")), true, {true, {}}},
        {"empty answer ends", Answer('M', {}), false, {true, {}}},
        {"area", Answer('M', AreaEntry({"100", "199", 1, 9})), false, {false, {"100", "199", 1, 0}}},
        {"zeros keep one digit", Answer('M', AreaEntry({"0", "", 0, 0})), false, {false, {"0", "0", 0, 0}}},
        {"unset first area", Answer('M', B("1111111111100000000555;\x01")), true, {false, {"0", "0", 1, 0}}},
        {"ones later are an address", Answer('M', B("1111111111100000000555;\x00")), false,
         {false, {"11111111111", "555", 0, 0}}},
    };
    for (const Case& c : cases) {
        const auto r = DecodeAreaAnswer(c.answer, c.first);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(r.value, c.expected) << c.name;
    }
    // 19 data bytes are too few for an area entry.
    const auto bad = DecodeAreaAnswer(Answer('M', B("0000000010000000019")), false);
    EXPECT_EQ(bad.error.code, BlockErrc::AnswerLength);
}

TEST(Areas, RoundTripOfAllAreas) {
    TBereichArr a{};
    for (int i = 0; i < kBereichCount; ++i)
        a[i] = {std::to_string(i * 1000 + 1), std::to_string(i * 1000 + 999), static_cast<std::uint8_t>(i % 2), 0};
    const Bytes s = EncodeAreas(a);
    TBereichArr back{};
    for (int i = 0; i < kBereichCount; ++i) {
        // Each 24-byte entry is fed back as its own answer, with only entry 0 marked first.
        const auto entry = std::span(s).subspan(static_cast<std::size_t>(i) * kAreaEntrySize, kAreaEntrySize);
        const auto r = DecodeAreaAnswer(Answer('M', entry), i == 0);
        ASSERT_TRUE(r.ok());
        back[i] = r.value.area;
    }
    EXPECT_EQ(back, a);
}

}  // namespace
}  // namespace qx::blocks
