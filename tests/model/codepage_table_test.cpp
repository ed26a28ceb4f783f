#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "model/codepage.h"

namespace qx {
namespace {

std::string RandomBytes(std::mt19937& rng, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(rng() % 256));
    return s;
}

// The table conversion gives what the byte-by-byte one gives, appended behind what is there.
TEST(CodepageTable, AppendCp1252ToUtf8MatchesCp1252ToUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::mt19937 rng(7);
    for (const std::string& in : {all, std::string(), std::string("St\xF6rung \x80 ok"), RandomBytes(rng, 5000)}) {
        std::string out = "lead:";
        AppendCp1252ToUtf8(out, in);
        EXPECT_EQ(out, "lead:" + Cp1252ToUtf8(in));
    }
}

TEST(CodepageTable, RunsOfSameBytesAndTextsOfOtherBytes) {
    const ByteTextTable table([](unsigned char b) {
        if (b == '\n') return std::string("<LF>");
        if (b == 'x') return std::string();
        return std::string(1, static_cast<char>(b));
    });
    const struct {
        std::string in, out;
    } cases[] = {{"", ""}, {"abc", "abc"}, {"\n", "<LF>"}, {"a\nb\n\n", "a<LF>b<LF><LF>"}, {"xaxx", "a"}};
    for (const auto& c : cases) {
        std::string out;
        table.Append(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
    EXPECT_THROW(ByteTextTable([](unsigned char) { return std::string(ByteTextTable::kMaxText + 1, 'a'); }),
                 std::length_error);
}

}  // namespace
}  // namespace qx
