#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/codepage.h"
#include "trace/trace_text.h"

namespace qx {
namespace {

// Offline decoding converts whole lines through a table of ReadableCp1252's answer for each byte:
// that holds only as long as ReadableCp1252 treats every byte on its own.
TEST(ReadableTable, TableOfSingleBytesGivesWhatReadableCp1252Gives) {
    const ByteTextTable table([](unsigned char b) {
        return ReadableCp1252(std::string_view(reinterpret_cast<const char*>(&b), 1));
    });
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::mt19937 rng(11);
    std::string mixed;
    for (int i = 0; i < 20000; ++i) mixed.push_back(static_cast<char>(rng() % 4 == 0 ? rng() % 256 : 'A' + rng() % 26));
    for (const std::string& in : {all, mixed, std::string("\xC2\x81\x02M0001\x03")}) {
        std::string out;
        table.Append(out, in);
        EXPECT_EQ(out, ReadableCp1252(in));
    }
}

}  // namespace
}  // namespace qx
