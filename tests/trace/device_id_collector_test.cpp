/*
 * DeviceIdCollector splits fed chunks into lines at CR or LF, even across chunks, and hands each
 * non-empty line to onLine. The text after a "-ID:" tag becomes the device ID, and a later tag
 * replaces an earlier one. A NUL before the tag hides it, and text without a line end stays
 * pending.
 */
#include <gtest/gtest.h>

#include "trace/device_id_collector.h"

namespace qx {
namespace {

TEST(DeviceIdCollector, Cases) {
    struct Case {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
        bool found;
        std::string id;
    } cases[] = {
        {{"Quelix boot\r\n", "Device-ID: 12AB34CD\r\n"}, {"Quelix boot", "Device-ID: 12AB34CD"}, true, "12AB34CD"},
        {{"Dev-ID:\r\n"}, {"Dev-ID:"}, true, ""},
        {{"Dev-ID:X\r"}, {"Dev-ID:X"}, true, ""},
        {{"X-ID: one\n", "Y-ID: two\n"}, {"X-ID: one", "Y-ID: two"}, true, "two"},
        {{"no id here\r\n\r\n"}, {"no id here"}, false, ""},
        {{"Dev-I", "D: 77\r"}, {"Dev-ID: 77"}, true, "77"},
        {{std::string("x\0-ID: 5\r", 9)}, {std::string("x\0-ID: 5", 8)}, false, ""},
        {{"pending -ID: 1"}, {}, false, ""},
    };
    // Each case uses a new collector, so no ID or pending text carries over.
    for (const auto& c : cases) {
        DeviceIdCollector col;
        std::vector<std::string> lines;
        col.onLine = [&](const std::string& l) { lines.push_back(l); };
        for (const auto& ch : c.chunks) col.Feed(ch);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(col.IdFound(), c.found);
        EXPECT_EQ(col.DeviceId(), c.id);
    }
}

TEST(DeviceIdCollector, ClearForgetsTheIdAndLinesStayBounded) {
    DeviceIdCollector col;
    int lines = 0;
    col.onLine = [&](const std::string& l) {
        ++lines;
        EXPECT_LE(l.size(), DeviceIdCollector::kLineMax);
    };
    col.Feed("A-ID: 9\r\n");
    col.Clear();
    EXPECT_FALSE(col.IdFound());
    EXPECT_EQ(col.DeviceId(), "");
    // 3000 characters with no line end still come out as three lines, none longer than kLineMax.
    col.Feed(std::string(3000, 'z'));
    EXPECT_EQ(lines, 3);
}

}  // namespace
}  // namespace qx
