// A refused device-log file says where in the file the fault is and what was expected there.
#include <gtest/gtest.h>

#include "device_log_seed.h"

namespace qx::sim {
namespace {

// Each expected text is a prefix: the place in the file, such as messages[1].text1, then what
// belongs there and what was found; anything after it, such as the JSON parser's own detail, is
// not compared.
TEST(DeviceLogSeedMessages, NameThePlaceAndWhatWasExpected) {
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"", "the file is no valid JSON: "},
        {"[1,2]", "the file: expected one JSON object { ... }, found array"},
        {R"({"messages":{}})", "messages: expected a list [ ... ], found object"},
        {R"({"messages":[{},3]})", "messages[1]: expected an object { ... }, found number"},
        {R"({"messages":[{"text1":"a"},{"text1":7}]})", "messages[1].text1: expected a text in quotes, found number"},
        {R"({"messages":[{"status":1}]})", "messages[0].status: expected a text in quotes, found number"},
        {R"({"messages":[{"vexo":256}]})", "messages[0].vexo: expected a whole number from 0 to 255, found 256"},
        {R"({"events":[{"time":-1}]})", "events[0].time: expected a whole number from 0 to 4294967295, found -1"},
        {R"({"events":[{"text":null}]})", "events[0].text: expected a text in quotes, found null"},
        {R"({"clockOffset":[1]})", "clockOffset: expected an object {\"ADDRESS\": seconds}, found array"},
        {R"({"clockOffset":{"x":1}})", "clockOffset.\"x\": expected a bus address from 0 to 255"},
        {R"({"clockOffset":{"1":"soon"}})", "clockOffset.\"1\": expected a whole number from"},
    };
    // Each case gets a fresh store.
    for (const auto& c : cases) {
        DeviceLogStore store;
        std::string error;
        EXPECT_FALSE(SeedDeviceLog(store, c.file, &error)) << c.file;
        // rfind from position 0 can match only at the start of the error.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.file << "\n  gave: " << error;
        // The JSON library's exception text must not show through.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace qx::sim
