/*
 * Checks the fixed device-type table from model/device_types.h: thirteen rows with distinct names,
 * with row 0 named "Unbekannt". It also covers the exact, case-sensitive lookup from a code form
 * to a row number, and the mapping from a type number to the position of its name in a selection
 * box. The tests only read the table.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/device_types.h"

namespace qx {
namespace {

TEST(DeviceTypes, TableHasThirteenNamedRows) {
    const auto names = DeviceTypeNames();
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names[0], "Unbekannt");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "names must differ";
    EXPECT_STREQ(DeviceTypeRowOf(0).codes[0], "UNBE");
}

TEST(DeviceTypes, EveryCodeFormFindsItsOwnRow) {
    std::set<std::string> seen;
    // Row 0 is skipped because its code "UNBE" must not be found by DeviceTypeOfCode, as the next
    // test checks. Null entries in a row's code list are unused slots. Each form must map back to
    // its own row and appear in no other row.
    for (int row = 1; row < kDeviceTypeRows; ++row) {
        for (const char* form : DeviceTypeRowOf(row).codes) {
            if (form == nullptr) continue;
            EXPECT_TRUE(seen.insert(form).second) << "code form used twice: " << form;
            EXPECT_EQ(DeviceTypeOfCode(form), row) << form;
        }
        EXPECT_EQ(std::string(DeviceTypeRowOf(row).codes[0]).size(), 4u);
    }
}

TEST(DeviceTypes, CodesThatMatchNoRow) {
    // Lookup is exact and case-sensitive: shorter, longer or lowercase forms and row 0's own code
    // all give grUnbekannt.
    const char* unknown[] = {"", "UNBE", "qdsp", "QDSp", "QDS", "QDSPX", "XXXX", "dsp_"};
    for (const char* c : unknown) EXPECT_EQ(DeviceTypeOfCode(c), grUnbekannt) << c;
    // Only the first 40 characters count.
    EXPECT_EQ(DeviceTypeOfCode(std::string("QDSP") + std::string(40, 'x')), grUnbekannt);
}

TEST(DeviceTypes, ChoiceIndexFollowsTheBox) {
    const auto names = DeviceTypeNames();
    EXPECT_EQ(DeviceTypeChoiceIndex(names, 3), 3);
    // A type number with no row, 13 or beyond, selects entry 0.
    EXPECT_EQ(DeviceTypeChoiceIndex(names, 13), 0);
    EXPECT_EQ(DeviceTypeChoiceIndex(names, 200), 0);
    // The position is found by name, so a box holding only some names still finds type 5 at
    // position 1. A name that is not in the box gives 0.
    const std::vector<std::string> shortBox = {"Something", DeviceTypeName(5)};
    EXPECT_EQ(DeviceTypeChoiceIndex(shortBox, 5), 1);
    EXPECT_EQ(DeviceTypeChoiceIndex(shortBox, 4), 0);
    EXPECT_STREQ(DeviceTypeName(99), "Unbekannt");
}

}  // namespace
}  // namespace qx
