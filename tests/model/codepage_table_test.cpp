#include <gtest/gtest.h>

#include <functional>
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

// Bytes that stand for themselves go eight at a time while a word holds nothing else: every
// other byte, at every place of a run around the word bounds, still gets its own text.
TEST(CodepageTable, WordsOfSameBytesAroundEveryOtherByteAtEveryPlace) {
    const std::function<std::string(unsigned char)> texts[] = {
        [](unsigned char b) { return b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b)) : "<" + std::to_string(b) + ">"; },
        [](unsigned char b) { return b == 'm' ? std::string() : std::string(1, static_cast<char>(b)); },  // split range
        [](unsigned char b) { return std::string(b % 3, static_cast<char>(b)); },  // no run of eight
    };
    for (const auto& text : texts) {
        const ByteTextTable table(text);
        for (int odd = 0; odd < 256; ++odd) {
            for (std::size_t len = 1; len <= 20; ++len) {
                for (std::size_t at = 0; at < len; ++at) {
                    std::string in;
                    for (std::size_t i = 0; i < len; ++i) in += static_cast<char>('a' + i % 20);
                    in[at] = static_cast<char>(odd);
                    std::string want = "lead";
                    for (unsigned char b : in) want += text(b);
                    std::string out = "lead";
                    table.Append(out, in);
                    ASSERT_EQ(out, want) << "byte " << odd << " at " << at << " of " << len;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qx
