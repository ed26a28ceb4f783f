/*
 * Tests the message-configuration helpers that turn stored byte values into list items and back,
 * the buzzer choices, and the check of the group-offset text. The buzzer test builds an entry from
 * the record's own checkbox bits, overrides a few boxes and both buzzer choices, and then compares
 * the byte CollectMsgConfig writes back.
 */
#include "model/message_config_rules.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(MessageConfigRules, TextSourceAndFormatItems) {
    const struct {
        std::uint8_t value;
        int item;
    } plug[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, -1}, {128, -1}, {3, -1}};
    // Only the single values 1, 2, 4 and 8 have items of their own; 0 shares item 0 with 1, and
    // 16, 128 or a combination such as 3 gives -1.
    for (const auto& c : plug) EXPECT_EQ(PlugPlayItem(c.value), c.item) << int(c.value);
    EXPECT_EQ(PlugPlayOfItem(0), 1);
    EXPECT_EQ(PlugPlayOfItem(3), 8);
    // An item of -1 maps back to 0.
    EXPECT_EQ(PlugPlayOfItem(-1), 0);

    const struct {
        std::uint8_t format;
        int item;
        std::uint8_t stored;
    } formats[] = {{0, -1, 0}, {1, 0, 5}, {5, 0, 5}, {2, 1, 2}, {3, 2, 6}, {6, 2, 6}, {4, 3, 4}, {7, -1, 0}};
    // Formats 1 and 5 share item 0 and are stored back as 5, and formats 3 and 6 share item 2 and
    // are stored as 6. Formats 0 and 7 have no item and store 0.
    for (const auto& c : formats) {
        EXPECT_EQ(FormatItem(c.format), c.item) << int(c.format);
        EXPECT_EQ(FormatOfItem(c.item), c.stored) << int(c.format);
    }
}

TEST(MessageConfigRules, BuzzerGroupsAndThePermanentOff) {
    EXPECT_EQ(BuzzerItem(0x30, kBuzzerFaultBit), 2) << "steady wins";
    EXPECT_EQ(BuzzerItem(0x10, kBuzzerFaultBit), 1);
    EXPECT_EQ(BuzzerItem(0x80, kBuzzerDisableBit), 2);
    EXPECT_EQ(BuzzerItem(0x0F, kBuzzerDisableBit), 0);

    const struct {
        std::uint8_t before;
        bool off, repeat;
        int fault, disable;
        std::uint8_t after;
    } cases[] = {{0x00, false, true, 1, 2, 0x92}, {0x08, false, false, 2, 0, 0x28},
                 {0x08, true, true, 1, 2, 0x0C},  {0xFF, true, false, 2, 2, 0x0C}};
    // Both cases with the permanent-off box set end at 0x0C, although their earlier byte, repeat
    // box and buzzer choices differ.
    for (const auto& c : cases) {
        TMsgConfData m;
        m.cAppSummer = c.before;
        m.cAppExt2 = 5;
        MsgConfigEntry e;
        // The boxes are filled from the record first, so only the boxes set below differ from it.
        // The vector must follow the order of MsgConfigBoxes() for MsgConfigBoxIndex to address
        // it.
        for (const auto& b : MsgConfigBoxes()) e.boxes.push_back(b.bit.Get(m));
        e.boxes[MsgConfigBoxIndex("cbx_Summer_State")] = c.off;
        e.boxes[MsgConfigBoxIndex("cbx_Summer_Repeat")] = c.repeat;
        e.boxes[MsgConfigBoxIndex("cbx_Summer_2BMZ")] = false;
        e.buzzerFault = c.fault;
        e.buzzerDisable = c.disable;
        CollectMsgConfig(e, m);
        EXPECT_EQ(m.cAppSummer, c.after) << int(c.before);
        // In every case cAppExt2 is set to 5 beforehand and must come out as 0.
        EXPECT_EQ(m.cAppExt2, 0);
    }
}

TEST(MessageConfigRules, GroupOffsetIsAWholeNumberWithinFourDigits) {
    const struct {
        const char* text;
        const char* kept;  // nullptr: refused
    } cases[] = {{"", "0"}, {"0", "0"}, {"-9999", "-9999"}, {"9999", "9999"}, {"-10000", nullptr},
                 {"10000", nullptr}, {"12-3", nullptr}, {"-", nullptr}, {"42", "42"}};
    // Up to four digits with an optional leading minus are kept, and empty text becomes "0". A
    // lone minus or a minus inside the digits is refused.
    for (const auto& c : cases) {
        const auto got = CheckedOffset(c.text);
        if (c.kept) EXPECT_EQ(got, std::optional<std::string>(c.kept)) << c.text;
        else EXPECT_FALSE(got) << c.text;
    }
    // The limit gives one more place when the text starts with a minus: five for "-12" and four
    // otherwise.
    EXPECT_EQ(OffsetMaxLength("-12"), 5);
    EXPECT_EQ(OffsetMaxLength("12"), 4);
    EXPECT_TRUE(OffsetKeyAccepted('-'));
    EXPECT_FALSE(OffsetKeyAccepted('+'));
    EXPECT_EQ(MsgConfigDefaults().cAppMsg1, 7);
}

}  // namespace
}  // namespace qx
