// The simulator's device-log seed: what a good file fills in, and that a bad one changes nothing.
#include <gtest/gtest.h>

#include "device_log_seed.h"

namespace qx::sim {
namespace {

// One message and one event with explicit fields, one message with only a text, and two clock
// offsets at the edges of their ranges.
TEST(DeviceLogSeed, FillsMessagesEventsAndClockOffsets) {
    DeviceLogStore store;
    std::string error;
    ASSERT_TRUE(SeedDeviceLog(store,
                              R"({"messages":[{"address":2,"group":"G1","detector":"007","status":"S","text1":"Brand",
                                   "text2":"Halle \u00c4","source":1,"vexo":3},{"text1":"default address"}],
                                  "events":[{"address":3,"index":4,"time":4294967295,"text":"Netz"}],
                                  "clockOffset":{"1":-30,"7":6000000000}})",
                              &error))
        << error;
    // Messages and events are grouped by bus address.
    ASSERT_EQ(store.messages[2].size(), 1u);
    const blocks::TMessageRow& m = store.messages[2][0];
    EXPECT_EQ(m.group, "G1");
    EXPECT_EQ(m.detector, "007");
    // The status text "S" becomes the single character S.
    EXPECT_EQ(m.status, 'S');
    // The escaped Ä is stored as the single byte C4, not as UTF-8.
    EXPECT_EQ(m.text2, "Halle \xC4") << "texts become Windows-1252";
    EXPECT_EQ(m.source, 1);
    EXPECT_EQ(m.vexoStatus, std::optional<std::uint8_t>(3));
    // The message without an address lands at address 1, with status A and no vexo value.
    ASSERT_EQ(store.messages[1].size(), 1u);
    EXPECT_EQ(store.messages[1][0].status, 'A');
    EXPECT_FALSE(store.messages[1][0].vexoStatus.has_value());
    ASSERT_EQ(store.events[3].size(), 1u);
    // The largest 32-bit time is accepted, while 4294967296 is refused in the next test.
    EXPECT_EQ(store.events[3][0].time, 4294967295u);
    EXPECT_EQ(store.clockOffsetS[1], -30);
    // 6000000000 does not fit in 32 bits and is still taken as an offset.
    EXPECT_EQ(store.clockOffsetS[7], 6000000000);
}

TEST(DeviceLogSeed, RefusesWhatDoesNotFitAndKeepsTheStore) {
    // Each text breaks one rule: no JSON, no object, a number out of range or not whole, a wrong
    // type, a key that is not a plain address, or an offset at the 64-bit limit.
    const char* bad[] = {
        "",
        "[1,2]",
        R"({"messages":[{"vexo":256}]})",
        R"({"messages":[{"source":-1}]})",
        R"({"messages":[{"address":1.5}]})",
        R"({"messages":[{"address":18446744073709551615}]})",
        R"({"messages":[{"text1":7}]})",
        R"({"messages":[3]})",
        R"({"events":[{"time":-1}]})",
        R"({"events":[{"time":4294967296}]})",
        R"({"events":[{"index":1e300}]})",
        R"({"clockOffset":{"x":1}})",
        R"({"clockOffset":{"1x":1}})",
        R"({"clockOffset":{"1":9223372036854775807}})",
        R"({"clockOffset":{"1":"soon"}})",
    };
    for (const char* text : bad) {
        DeviceLogStore store;
        // One offset is preset; afterwards it must still be the only one, so a refused file adds
        // nothing.
        store.clockOffsetS[5] = 12;
        std::string error;
        EXPECT_FALSE(SeedDeviceLog(store, text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // A refused file leaves messages and events empty.
        EXPECT_TRUE(store.messages.empty() && store.events.empty()) << text;
        EXPECT_EQ(store.clockOffsetS.size(), 1u) << text;
    }
}

}  // namespace
}  // namespace qx::sim
