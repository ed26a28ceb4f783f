/*
 * Checks the framing layer byte by byte. Builders are compared with literal wire bytes, the XOR
 * checksum over everything after STX is verified, and a FrameAssembler is fed one byte at a time
 * until it reports a complete frame or an overflow. The last test maps each command letter to the
 * letter its answer carries.
 */
#include <gtest/gtest.h>

#include "link/frame.h"

namespace qx {
namespace {

TEST(Frame, CommandFramesOnTheWire) {
    struct Case {
        Bytes built;
        Bytes wire;
    };
    // The checksum is the XOR of every byte from LEN through ETX, e.g. 0x04 ^ 0x4A ^ 0x00 ^ 0x03 =
    // 0x4D, and LEN counts the bytes after itself. BuildCmdFrameByte puts its third argument
    // before its second on the wire, so ('S', 'a', 7) gives 'S', 7, 'a'.
    const Case cases[] = {
        {BuildCmdFrame('J', 0), {0x02, 0x04, 0x4A, 0x00, 0x03, 0x4D}},
        {BuildRepeatFrame(), {0x02, 0x03, 0x50, 0x03, 0x50}},
        {BuildCmdFrameByte('K', 3, 0), {0x02, 0x05, 0x4B, 0x00, 0x03, 0x03, 0x05 ^ 0x4B ^ 0x00 ^ 0x03 ^ 0x03}},
        {BuildCmdFrameByte('S', 'a', 7), {0x02, 0x05, 'S', 7, 'a', 0x03, 0x05 ^ 'S' ^ 7 ^ 'a' ^ 0x03}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.wire) << HexBytes(c.wire);
}

TEST(Frame, BlockWriteCarries128DataBytes) {
    const Bytes f = BuildFrame('b', 5, Bytes(kBlockDataLen, 0xAA));
    // 134 = STX + LEN + command + argument + 128 data bytes + ETX + checksum, and LEN 0x84 = 132
    // counts every byte after LEN.
    EXPECT_EQ(f.size(), 134u);
    EXPECT_EQ(f[1], 0x84);
    // The checksum check takes the frame without its STX, starting at LEN.
    EXPECT_TRUE(CheckFrameChecksum(Bytes(f.begin() + 1, f.end())));
}

TEST(Frame, ChecksumCheck) {
    // Empty input has no checksum byte and is rejected.
    EXPECT_FALSE(CheckFrameChecksum({}));
    EXPECT_TRUE(CheckFrameChecksum({0x04, 0x4A, 0x00, 0x03, 0x4D}));
    EXPECT_FALSE(CheckFrameChecksum({0x04, 0x4A, 0x00, 0x03, 0x4E}));
}

// Pushes bytes until the assembler reaches Complete or Overflow and returns that state; later
// bytes are never pushed, and empty input returns Waiting.
FrameAssembler::State PushAll(FrameAssembler& fa, const Bytes& b) {
    auto s = FrameAssembler::State::Waiting;
    for (auto c : b) {
        s = fa.Push(c);
        if (s == FrameAssembler::State::Complete || s == FrameAssembler::State::Overflow) break;
    }
    return s;
}

TEST(Frame, AssemblerCases) {
    using S = FrameAssembler::State;
    struct Case {
        const char* what;
        Bytes in;
        S state;
        Bytes frame;
    };
    // frame() holds everything after STX, LEN first; the 0x03 in the noise-only row is ignored
    // while no STX has come.
    const Case cases[] = {
        {"complete after the byte following ETX, whatever it is", {0x02, 0x05, 0x41, 0x01, 0x33, 0x03, 0xEE},
         S::Complete, {0x05, 0x41, 0x01, 0x33, 0x03, 0xEE}},
        {"noise before STX is dropped", {0x11, 0x06, 0xFF, 0x02, 0x04, 0x4A, 0x00, 0x03, 0x4D}, S::Complete,
         {0x04, 0x4A, 0x00, 0x03, 0x4D}},
        {"a wrong byte before the end keeps collecting", {0x02, 0x04, 0x4A, 0x00, 0x07, 0x4D}, S::Collecting,
         {0x04, 0x4A, 0x00, 0x07, 0x4D}},
        {"LEN 0 never reads before the frame", {0x02, 0x00}, S::Collecting, {0x00}},
        {"nothing but noise", {0x00, 0x03, 0x15}, S::Waiting, {}},
    };
    for (const auto& c : cases) {
        FrameAssembler fa;
        EXPECT_EQ(PushAll(fa, c.in), c.state) << c.what;
        EXPECT_EQ(fa.frame(), c.frame) << c.what;
    }
}

TEST(Frame, MoreThan255BytesWithoutEndOverflow) {
    FrameAssembler fa;
    Bytes in{0x02};
    in.insert(in.end(), 300, 0x55);
    EXPECT_EQ(PushAll(fa, in), FrameAssembler::State::Overflow);
    EXPECT_EQ(fa.frame().size(), 256u);
}

TEST(Frame, AnswerLetterOfEachCommand) {
    // Block writes are confirmed by the flash answer; reads, connect and the speed echo carry their own letter.
    for (char c : std::string("brcdumno")) EXPECT_EQ(AnswerCommandFor(c), 'X') << c;
    for (char c : std::string("@ABCDRUMNOHPpK")) EXPECT_EQ(AnswerCommandFor(c), c) << c;
}

}  // namespace
}  // namespace qx
