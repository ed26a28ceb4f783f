/*
 * Checks the kind name lists and how LzAsShown cleans an array of kinds before it is shown.
 */
#include "model/lz_rules.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(LzRules, KindListsHaveTwelveItemsInOrdinalOrder) {
    const auto de = LzKindNames(Lang::De), en = LzKindNames(Lang::En);
    ASSERT_EQ(de.size(), std::size_t(kLzDefCount));
    ASSERT_EQ(en.size(), std::size_t(kLzDefCount));
    EXPECT_EQ(de[tLzAlarm], "FeuerAlarm");
    EXPECT_EQ(de[tLzVorAl], "VorAlarm");
    EXPECT_EQ(en[tLzNo], "-");
    EXPECT_EQ(en[tLzRevRuhe], " Test Silence") << "the blank after the comma stays";
}

TEST(LzRules, InvalidKindsBecomeNoneAndTheFirstIsReported) {
    TLzArray lz = StandardLz();
    EXPECT_EQ(lz[14], tLzAlarm);
    EXPECT_FALSE(LzAsShown(lz).firstInvalid);
    // Values from 12 up lie outside the kinds. The first one in index order, 40 at index 3, is
    // reported although index 200 also holds one, and both show as tLzNo.
    lz[3] = static_cast<tLzDef>(40);
    lz[200] = static_cast<tLzDef>(12);
    const LzShown shown = LzAsShown(lz);
    EXPECT_EQ(shown.firstInvalid, 40);
    EXPECT_EQ(shown.lz[3], tLzNo);
    EXPECT_EQ(shown.lz[200], tLzNo);
    EXPECT_EQ(shown.lz[14], tLzAlarm);
}

}  // namespace
}  // namespace qx
