/*
 * Tests for three panel decoders. Esser ends tagged lines at T markers or at a fixed length. Esser
 * flex finds STX…ETX frames, unescapes them, checks the checksum and appends a label from column
 * 81 of the hex line. Redbus takes untagged bytes and completes a frame at the length given by its
 * second byte. FlexChecksum, FlexEscape, FlexUnescape and FlexLabel are also tested on their own.
 * Where raw bytes are compared, the lines together hold the input bytes.
 */
#include <gtest/gtest.h>

#include "trace/trc_esser.h"
#include "trace/trc_esser_flex.h"
#include "trace/trc_redbus.h"
#include "trace_fixture.h"

namespace qx {
namespace {

using test::DecoderFixture;
using test::kStamp;
using test::Tagged;

// Unmarked lines are cut at 21 data bytes and lines starting with two 0x1C bytes at 41. An
// unmarked line ends at the byte that makes it longer than 2 once it holds a T. A marked line
// needs two T bytes: "\x1C\x1C" "abTT" ends after 6 bytes.
TEST(TrcEsser, LineEnds) {
    struct Case {
        std::string data;
        std::size_t firstLineLen;  // data bytes in the first line, 0 for none yet
    } cases[] = {
        {std::string("\x1C\x1C") + std::string(50, 'a'), 41},
        {std::string(30, 'a'), 21},
        {"xT", 0},                                     // not longer than 2 yet
        {"xTy", 3},                                    // T seen once longer than 2
        {"\x1C\x1C" "abTcd", 0},                        // marked line: one T is not enough
        {"\x1C\x1C" "abTTc", 6},
        {std::string("ab\0T", 4) + std::string(20, 'c'), 21},  // a T behind NUL does not count
    };
    for (const auto& c : cases) {
        DecoderFixture<TTrcEsser> f;
        f.Feed(Tagged('A', c.data));
        if (c.firstLineLen == 0) {
            EXPECT_TRUE(f.lines.empty()) << c.data;
            continue;
        }
        ASSERT_FALSE(f.lines.empty()) << c.data;
        // This decoder pads its direction label with two spaces on each side, unlike the default
        // decoder.
        const std::string pre = std::string(kStamp) + "  TX >  ";
        EXPECT_EQ(f.lines[0].ascii, pre + c.data.substr(0, c.firstLineLen));
        // Each data byte came with its tag byte, so the raw data is twice the data length.
        EXPECT_EQ(f.lines[0].raw.size(), c.firstLineLen * 2);
    }
}

// Bytes from channel A and channel B share one line, which is labelled "RX <". A tag change does
// not end it; the T does.
TEST(TrcEsser, ChannelBLabelAndSharedLine) {
    DecoderFixture<TTrcEsser> f;
    f.Feed("Aa" "Bb" "BT");
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].ascii, std::string(kStamp) + "  RX <  abT");
    EXPECT_EQ(f.lines[0].hex, std::string(kStamp) + "  RX <  61 62 54 ");
}

// A flex frame with its checksum, then escaped for the wire.
std::string FlexFrame(std::string body) {
    std::string f = "\x02" + body + "?\x03";
    // The '?' only holds the checksum's place. The byte before ETX is not summed, so the sum over
    // the whole frame gives the value to store there.
    f[f.size() - 2] = static_cast<char>(FlexChecksum(f));
    return FlexEscape(f);
}

// Worked from the cases: 02 06 FA 03 gives FA, which is 0x100 - 06. 02 01 02 00 03 gives FD, which
// is 0x100 - (01 + 02). A frame with no bytes between STX and ETX gives 0.
TEST(TrcEsserFlex, Checksum) {
    EXPECT_EQ(FlexChecksum(std::string("\x02\x06\xFA\x03", 4)), 0xFA);
    EXPECT_EQ(FlexChecksum(std::string("\x02\x01\x02\x00\x03", 5)), 0xFD);
    EXPECT_EQ(FlexChecksum("\x02\x03"), 0);
}

TEST(TrcEsserFlex, Labels) {
    std::string request(20, '\0');
    // Subcommand 0x13 with byte 4 = 0 is the update request. refNr comes from byte 9, and "Gruppe
    // 258/3" comes from bytes 15 to 17 = 1, 2, 3: 1 × 256 + 2, then 3.
    request[1] = 0x12, request[2] = 0x13, request[4] = 0, request[9] = 7, request[15] = 1, request[16] = 2, request[17] = 3;
    std::string text(24, '\0');
    text[1] = 0x12, text[2] = 0x13, text[4] = 2, text[9] = 9;
    text.replace(12, 8, "Melder 1");
    std::string group(20, '\0');
    // With byte 2 = 0x10 and byte 6 = 0x11, the group label is built the same way from bytes 15 to
    // 17: 0 × 256 + 42, then 5.
    group[1] = 0x12, group[2] = 0x10, group[6] = 0x11, group[15] = 0, group[16] = 42, group[17] = 5;
    struct Case {
        std::string frame, label;
    } cases[] = {
        {std::string("\x02\x01", 2), "ACK1 "},
        {std::string("\x02\x03", 2), "ACK2 "},
        {std::string("\x02\x04", 2), "POLLOK "},
        {std::string("\x02\x06", 2), "POLL "},
        {std::string("\x02\x99", 2), ""},
        {std::string("\x02\x55", 2), "????"},
        {std::string("\x02\x12\x14", 3), "CMD FBF "},
        {std::string("\x02\x12\x01", 3), "CMD  "},
        {std::string("\x02\x12\x10\x00\x00\x00\x01", 7), "CMD MSG_NEW 01H ????"},
        {request, "CMD TXT_UpDate_Request refNr 7 Gruppe 258/3"},
        {text, "CMD TXT_UpDate_Text refNr 9 Text >Melder 1<"},
        {group, "CMD MSG_NEW Gruppe 42/5"},
        {std::string("\x02\x12\x13\x00\x00", 5), "CMD TXT_UpDate"},  // too short: fields absent
    };
    for (const auto& c : cases) EXPECT_EQ(FlexLabel(c.frame), c.label);
}

TEST(TrcEsserFlex, UnescapeRunsThreePassesInOrderAndEscapeIsItsInverse) {
    EXPECT_EQ(FlexUnescape("\x1B\xF1\x1B\xF2\x1B\xF3"), "\x02\x03\x1B");
    EXPECT_EQ(FlexUnescape("\x1B\xF3\xF1"), "\x1B\xF1");  // the ESC pass runs last
    // Every short mix of escape bytes gives what three passes in turn give.
    const auto pass = [](std::string_view s, char second, char to) {
        std::string out(s.size(), '\0');
        std::size_t w = 0;
        for (std::size_t r = 0; r < s.size(); ++r) {
            const bool pair = s[r] == '\x1B' && r + 1 < s.size() && s[r + 1] == second;
            out[w++] = pair ? to : s[r];
            if (pair) ++r;
        }
        out.resize(w);
        return out;
    };
    constexpr char kBytes[] = {'\x1B', '\xF1', '\xF2', '\xF3', 'A'};
    // Every string of length 0 to 5 over the five bytes is enumerated by reading `code` in base 5:
    // 1 + 5 + 25 + 125 + 625 + 3125 = 3906 strings.
    for (int len = 0; len <= 5; ++len) {
        int total = 1;
        for (int i = 0; i < len; ++i) total *= 5;
        for (int code = 0; code < total; ++code) {
            char bytes[5] = {};
            for (int i = 0, c = code; i < len; ++i, c /= 5) bytes[i] = kBytes[c % 5];
            const std::string s(bytes, static_cast<std::size_t>(len));
            const std::string want = pass(pass(pass(s, '\xF1', '\x02'), '\xF2', '\x03'), '\xF3', '\x1B');
            EXPECT_EQ(FlexUnescape(s), want);
            // Escaping for the wire is its inverse and leaves no bare STX or ETX inside the frame.
            std::string plain = s;
            // F2 becomes STX and 'A' becomes ETX, so the body holds bare STX, ETX and ESC bytes
            // that FlexEscape has to escape.
            for (char& b : plain) b = b == '\xF2' ? '\x02' : b == 'A' ? '\x03' : b;
            const std::string wire = FlexEscape("\x02" + plain + "\x03");
            EXPECT_EQ(wire.substr(1, wire.size() - 2).find_first_of(std::string("\x02\x03", 2)), std::string::npos);
            EXPECT_EQ(FlexUnescape(wire), "\x02" + plain + "\x03");
        }
    }
}

TEST(TrcEsserFlex, GoodFrameIsVerifiedAndNamed) {
    DecoderFixture<TTrcEsserFlex> f;
    const std::string frame = FlexFrame("\x06");
    // "zz" comes before any STX, so it is in no frame and appears in neither text. It still stays
    // in the line's raw bytes.
    f.Feed("Azz" + Tagged('B', frame));
    ASSERT_EQ(f.lines.size(), 1u);
    const std::string pre = std::string(kStamp) + " RX < ";
    EXPECT_EQ(f.lines[0].ascii, pre + ControlCharsToText(frame));
    const std::string& a = f.lines[0].hex;
    EXPECT_EQ(a.substr(0, pre.size() + 12), pre + "02 06 FA 03 ");
    EXPECT_EQ(a.substr(80), "  CSOK FA   POLL ");  // checksum column at character 81
    EXPECT_EQ(f.lines[0].raw, "Azz" + Tagged('B', frame));  // bytes outside frames stay in the raw data
}

TEST(TrcEsserFlex, EscapedEtxDoesNotEndTheFrame) {
    DecoderFixture<TTrcEsserFlex> f;
    // The body holds ETX, STX and ESC, so escaping puts 1B F2 on the wire. The decoder must not
    // treat that as the frame's end.
    const std::string frame = FlexFrame(std::string("\x12\x14\x03\x02\x1B", 5));
    ASSERT_NE(frame.find("\x1B\xF2"), std::string::npos);
    f.Feed(Tagged('A', frame));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_NE(f.lines[0].hex.find("02 12 14 03 02 1B "), std::string::npos);
    EXPECT_NE(f.lines[0].hex.find("  CSOK "), std::string::npos);
    EXPECT_NE(f.lines[0].hex.find("CMD FBF "), std::string::npos);
}

TEST(TrcEsserFlex, WrongChecksumShowsComputedAndReceived) {
    DecoderFixture<TTrcEsserFlex> f;
    // The checksum byte 11 is wrong for a body of 06. The hex line shows the computed FA and the
    // received 11, and the POLL label still follows.
    f.Feed(Tagged('A', std::string("\x02\x06\x11\x03", 4)));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].hex.substr(80), "  CS= FA  CS Error 11   POLL ");
}

TEST(TrcEsserFlex, ReplaySkipsVersionTagAndDropsPartialFrame) {
    DecoderFixture<TTrcEsserFlex> f;
    // The leading version tag is not decoded as data. The trailing STX 06 has no ETX, so it gives
    // no line.
    f.dec.ReplayRawTrace("trcVersion2" + Tagged('A', FlexFrame("\x04")) + Tagged('A', "\x02\x06"));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_NE(f.lines[0].hex.find("POLLOK "), std::string::npos);
}

TEST(TrcEsserFlex, UnendedFrameIsBounded) {
    DecoderFixture<TTrcEsserFlex> f;
    // 3000 bytes after an STX with no ETX still produce a line, marked as a checksum error,
    // instead of being held without limit.
    std::string frame(3001, 'x');
    frame[0] = '\x02';
    f.Feed(Tagged('A', frame));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_NE(f.lines[0].hex.find("CS Error"), std::string::npos);
}

// The second byte 05 plus 2 gives a 7-byte frame, so 6 bytes give nothing and the seventh
// completes it. The next STX stays pending raw.
TEST(TrcRedbus, FrameCompletesAtItsLength) {
    DecoderFixture<TTrcRedbus> f;
    const std::string frame("\x02\x05\x01I7\x03\x4C", 7);
    f.Feed(frame.substr(0, 6));
    EXPECT_TRUE(f.lines.empty());
    f.Feed(frame.substr(6) + "\x02");
    ASSERT_EQ(f.lines.size(), 1u);
    const std::string pre = std::string(kStamp) + " > ";
    // The length and address bytes are shown in hex, 'I' is named <HB>, '7' stays text, and the
    // last byte, 4C, is shown in hex.
    EXPECT_EQ(f.lines[0].ascii, pre + "<STX> 05 01 <HB> 7 <ETX> 4C");
    EXPECT_EQ(f.lines[0].hex, pre + "02 05 01 49 37 03 4C ");
    EXPECT_EQ(f.lines[0].raw, frame);  // each line with its own raw bytes
    EXPECT_EQ(f.dec.PendingRaw(), "\x02");
}

TEST(TrcRedbus, ReadableParts) {
    struct Case {
        std::string frame, readable;
    } cases[] = {
        {std::string("\x02\x06\x02" "Eab\x03\x10", 8), "<STX> 06 02 <DATA> ab <ETX> 10"},
        {std::string("\x02\x04\x03Q\x41\x42", 6), "<STX> 04 03 51 A 42"},  // no ETX before the checksum
    };
    for (const auto& c : cases) {
        DecoderFixture<TTrcRedbus> f;
        f.Feed(c.frame);
        ASSERT_EQ(f.lines.size(), 1u);
        EXPECT_EQ(f.lines[0].ascii, std::string(kStamp) + " > " + c.readable);
    }
}

TEST(TrcRedbus, NoiseIsCutAfter80RawBytesAndLeavesNoStaleLength) {
    DecoderFixture<TTrcRedbus> f;
    // STX not at the start: its length (0x5A) is never reached, the 80-byte rule cuts the line.
    f.Feed("x\x02Z" + std::string(78, 'n'));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].ascii, std::string(kStamp) + " > ");
    EXPECT_EQ(f.lines[0].raw.size(), 81u);
    // A stale length of 0x5A would cut this line at its 92nd byte; the cut comes at the 81st
    // byte however the bytes arrive.
    f.Feed(std::string(100, 'm'));
    ASSERT_EQ(f.lines.size(), 2u);
    // The stamp, " > ", then 81 bytes at three hex characters each. The other 19 of the 100 stay
    // pending.
    EXPECT_EQ(f.lines[1].hex.size(), std::string(kStamp).size() + 3 + 81 * 3);
    EXPECT_EQ(f.dec.PendingAscii().size(), 19u);
}

TEST(TrcRedbus, LinesDoNotDependOnHowTheBytesArrive) {
    // A frame longer than the 80-byte cut stays whole; 81 bytes of noise are cut; a clean frame.
    std::string big = "\x02";
    // 94 + 2 = 96 bytes: more than the 81 at which noise is cut, but the frame's known length
    // keeps it whole.
    big += static_cast<char>(94);
    big += "\x01" "E" + std::string(90, 'p') + "\x03\x11";
    const std::string stream = big + std::string(81, 'n') + "\x02\x05\x01I7\x03\x4C";
    const std::string pre = std::string(kStamp) + " > ";
    const std::vector<std::string> want = {pre + "<STX> 5E 01 <DATA> " + std::string(90, 'p') + " <ETX> 11", pre,
                                           pre + "<STX> 05 01 <HB> 7 <ETX> 4C"};
    // The stream is fed whole, then in pieces of 1, 7 and 64 bytes. Every split must give the same
    // three lines and the same total raw bytes.
    for (const std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        DecoderFixture<TTrcRedbus> f;
        for (std::size_t i = 0; i < stream.size(); i += piece) f.Feed(std::string_view(stream).substr(i, piece));
        std::vector<std::string> got;
        std::string raw;
        for (const auto& l : f.lines) {
            got.push_back(l.ascii);
            raw += l.raw;
        }
        EXPECT_EQ(got, want) << piece;
        EXPECT_EQ(raw, stream) << piece;  // each line with its own raw bytes
    }
}

}  // namespace
}  // namespace qx
