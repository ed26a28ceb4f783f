/*
 * Checks the configuration block: the device and message settings of a TDevCfg land at fixed
 * offsets with padded text slots, and a CRC over bytes 0 to 124 is stored high byte first at bytes
 * 126 and 127. Decoding an answer writes those fields into a base configuration, and fields the
 * block does not carry keep the base values. A wrong answer length yields a ConfigLength error
 * whose log and user texts carry ERR9040 and ERR9041.
 */
#include <gtest/gtest.h>

#include "block_test_util.h"
#include "link/blocks/config_block.h"

namespace qx::blocks {
namespace {

using test::Answer;
using test::ReferenceCrc;
using test::Str;

// Gives every one-byte field a distinct value, counting up across both lists, so each offset check
// can tell exactly which field landed there. The message fields continue at 26.
TDevCfg Populated() {
    TDevCfg c;
    TDevConfData& d = c.deviceConf;
    d.szDeviceId = "QX12345678AB";
    d.szDeviceName = "Hall North 15ch";
    std::uint8_t v = 1;
    for (std::uint8_t* f : {&d.cDevIf, &d.cDevSys, &d.cBmzAdr, &d.cBmzIfDef, &d.cBmzArg1, &d.cBmzArg2, &d.cDevOptA,
                            &d.cFbfPara1, &d.cOptIf1, &d.cOptIf2, &d.cSpecialOption, &d.cLanguage, &d.cVexoAdr,
                            &d.cVexoAnz, &d.cRedDef1, &d.cRedbAdr, &d.cRedbAnz, &d.cExtDevice, &d.cESPAVersion,
                            &d.czelvarQVersion, &d.cDeviceIn1, &d.cDeviceIn2, &d.cDeviceOut1, &d.cViewRText,
                            &d.cViewCursor})
        *f = v++;
    TMsgConfData& m = c.msgConf;
    for (std::uint8_t* f : {&m.cAppPlugPlay, &m.cAppMsg1, &m.cAppMsg2, &m.cAppSys1, &m.cAppSys2, &m.cAppSummer,
                            &m.cAppLed, &m.cAppPar1, &m.cAppExt1, &m.cAppExt2, &m.cAppExt3, &m.cAppExt4, &m.cTxtformat})
        *f = v++;
    m.szTxtOffset = "123456";
    m.szTxtFormat = "999.99-9";
    return c;
}

TEST(ConfigBlock, FieldsSitAtTheirOffsets) {
    const TDevCfg c = Populated();
    const Payload b = EncodeConfigBlock(c);
    const TDevConfData& d = c.deviceConf;
    const TMsgConfData& m = c.msgConf;
    struct Case {
        std::size_t at;
        std::uint8_t expected;
    };
    // The zero entries are bytes no field fills, such as byte 15 and byte 31 right after the two
    // 15-character text slots. Byte 125 reads 1 in this populated block.
    const Case cases[] = {
        {32, d.cDevIf},      {37, d.cBmzArg2},     {43, d.cLanguage},   {48, d.cVexoAdr},    {51, d.cViewRText},
        {52, d.cViewCursor}, {53, d.cRedbAdr},     {54, d.cRedbAnz},    {64, m.cAppPlugPlay}, {75, m.cAppExt4},
        {80, m.cTxtformat},  {96, d.cExtDevice},   {98, d.czelvarQVersion}, {104, d.cDeviceIn1}, {106, d.cDeviceOut1},
        {15, 0},             {31, 0},              {44, 0},             {55, 0},             {95, 0},
        {99, 0},             {107, 0},             {124, 0},            {125, 1},
    };
    for (const Case& k : cases) EXPECT_EQ(b[k.at], k.expected) << "offset " << k.at;
    // The 12-character ID is blank-padded to 15, while the name fills its 15 bytes exactly.
    EXPECT_EQ(Str(b, 0, 15), "QX12345678AB   ");
    EXPECT_EQ(Str(b, 16, 15), "Hall North 15ch");
    EXPECT_EQ(Str(b, 81, 6), "123456");
    EXPECT_EQ(Str(b, 87, 8), "999.99-9");
}

TEST(ConfigBlock, ShortIdIsBlankPaddedAndLongTextsAreCut) {
    TDevCfg c;
    c.deviceConf.szDeviceId = "ABC";
    c.deviceConf.szDeviceName = "A name that is far too long";
    c.msgConf.szTxtOffset = "12";
    c.msgConf.szTxtFormat = "99999.999999";
    const Payload b = EncodeConfigBlock(c);
    // A short ID is blank-padded to 15 with a NUL after it. A long name is cut to 15 characters,
    // followed by a NUL.
    EXPECT_EQ(Str(b, 0, 16), std::string("ABC            ") + '\0');
    EXPECT_EQ(Str(b, 16, 16), std::string("A name that is ") + '\0');
    // The text offset is NUL-padded, not blank-padded, and the format is cut to 8 bytes with no
    // terminator.
    EXPECT_EQ(Str(b, 81, 6), std::string("12\0\0\0\0", 6));
    EXPECT_EQ(Str(b, 87, 8), "99999.99");
}

TEST(ConfigBlock, CrcCoversBytes0To124HighByteFirst) {
    TDevCfg blank;
    const TDevCfg cases[] = {blank, Populated()};
    for (const TDevCfg& c : cases) {
        const Payload b = EncodeConfigBlock(c);
        // The test checks an all-default configuration as well, so the CRC placement does not
        // depend on the field contents.
        const std::uint16_t crc = ReferenceCrc(std::span(b).first(125));
        EXPECT_EQ(b[126], crc >> 8);
        EXPECT_EQ(b[127], crc & 0xFF);
    }
}

TEST(ConfigBlock, RoundTripKeepsFieldsOutsideTheBlock) {
    const TDevCfg sent = Populated();
    // deviceInfo, the idle texts and iCountAl are not in the block, so only the base can supply
    // them after decoding.
    TDevCfg base;
    base.deviceInfo.DeviceId = "kept";
    base.deviceConf.recRuheText.Zeile1 = "kept too";
    base.msgConf.iCountAl = 77;
    const Payload p = EncodeConfigBlock(sent);
    const auto r = DecodeConfigAnswer(Answer('B', p), base);
    ASSERT_TRUE(r.ok());
    TDevCfg expected = sent;
    expected.deviceInfo = base.deviceInfo;
    expected.deviceConf.recRuheText = base.deviceConf.recRuheText;
    expected.msgConf.iCountAl = 77;
    EXPECT_EQ(r.value, expected);
}

TEST(ConfigBlock, DecodeCleansIdsAndEndsFormatAtNul) {
    Payload p = EncodeConfigBlock(TDevCfg{});
    // Blanks, control bytes and NULs are dropped anywhere in the ID, so the text after the inner
    // NUL still counts. The format, by contrast, ends at its first NUL.
    const std::string id = std::string(" \x01QX\0" "12\0 ", 9) + "      ";
    std::copy(id.begin(), id.end(), p.begin());
    const std::string fmt("99\0junk!", 8);
    std::copy(fmt.begin(), fmt.end(), p.begin() + 87);
    const auto r = DecodeConfigAnswer(Answer('B', p), TDevCfg{});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value.deviceConf.szDeviceId, "QX12");
    EXPECT_EQ(r.value.msgConf.szTxtFormat, "99");
}

TEST(ConfigBlock, WrongAnswerLengthGivesErr9040AndErr9041) {
    const Payload p = EncodeConfigBlock(Populated());
    Bytes answer = Answer('B', p);
    // The same buffer is resized in turn, cut or zero-extended each time. The error number reports
    // the length received, including 0.
    for (std::size_t len : {std::size_t{132}, std::size_t{134}, std::size_t{0}, std::size_t{5}}) {
        answer.resize(len, 0);
        const auto r = DecodeConfigAnswer(answer, TDevCfg{});
        ASSERT_FALSE(r.ok()) << len;
        EXPECT_EQ(r.error.code, BlockErrc::ConfigLength);
        EXPECT_EQ(r.error.number, static_cast<int>(len));
        EXPECT_EQ(BlockErrorLogText(r.error, Lang::En), "ERR9040 COM Read configuration Invalid data length " +
                                                            std::to_string(len));
        EXPECT_EQ(BlockErrorText(r.error, Lang::De).rfind("ERR9041 Problem beim Auswerten", 0), 0u);
    }
}

}  // namespace
}  // namespace qx::blocks
