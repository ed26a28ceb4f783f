/*
 * Tests for the default trace decoder, fed by a fixture where each data byte follows a tag byte;
 * 'A' gives lines labelled "TX > " and 'B' gives "RX < ". A line ends when the tag changes, when
 * it reaches 256 data bytes, or after enough quiet. Each emitted line carries a readable text with
 * control characters named, a hex text, and the raw bytes it used. Lines flushed by quiet are
 * stamped with the fake clock at the flush; the others carry the fixture's fixed kStamp.
 */
#include <gtest/gtest.h>

#include "trace/trc_default.h"
#include "trace_fixture.h"

namespace qx {
namespace {

using test::DecoderFixture;
using test::kStamp;
using test::Tagged;

// Prefix of a line stamped at the fixture's fixed time: kStamp, a space, then the direction label,
// which brings its own trailing space.
std::string Pre(const char* dir) { return std::string(kStamp) + " " + dir; }
// The stamp of a line flushed now: the time of the flush, not of the bytes.
std::string PreNow(const FakeClock& c, const char* dir) { return TimeMsText(c.Local()) + " " + dir; }

// Stream A 02, A '1', B 06: the B tag changes direction and ends the TX line "<STX>1". The 06
// after it waits until enough quiet has passed.
TEST(TrcDefault, DirectionChangeEndsLineAndSilenceFlushesTheRest) {
    DecoderFixture<TTrcDefault> f;
    const std::string stream("A\x02" "A1B\x06", 6);
    f.Feed(stream);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].ascii, Pre("TX > ") + "<STX>1");
    EXPECT_EQ(f.lines[0].hex, Pre("TX > ") + "02 31 ");
    EXPECT_EQ(f.lines[0].raw, stream.substr(0, 5));  // through the B tag that ended the line

    f.Quiet(1000);  // ten quiet ticks are not enough
    EXPECT_EQ(f.lines.size(), 1u);
    f.Quiet(100);
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[1].ascii, PreNow(f.clock, "RX < ") + "<ACK>");
    // The first twelve characters are the flush time as HH:MM:SS.mmm, taken from the fake clock
    // after both quiet calls, not kStamp.
    EXPECT_EQ(f.lines[1].ascii.substr(0, 12), "12:34:57.889");
    EXPECT_EQ(f.lines[1].hex, PreNow(f.clock, "RX < ") + "06 ");
    EXPECT_EQ(f.lines[1].raw, "\x06");
}

// Each Feed restarts the quiet count: 900 and then 1000 of quiet, split by new bytes, flush
// nothing, although 1900 in total is more than the 1100 that flushed in the test above.
TEST(TrcDefault, ReceivedBytesRestartTheQuietCount) {
    DecoderFixture<TTrcDefault> f;
    f.Feed("Ax");
    f.Quiet(900);
    f.Feed("Ay");
    f.Quiet(1000);
    EXPECT_TRUE(f.lines.empty());
    f.Quiet(100);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].ascii, PreNow(f.clock, "TX > ") + "xy");
}

// 300 data bytes take 600 tagged bytes. The first line is cut at 256 data bytes (512 raw). Its
// readable text stops at 255 characters, whether each byte is one character ('x') or five
// ("<STX>"). The other 44 bytes (88 raw) wait for quiet.
TEST(TrcDefault, LongLineSplitsAt256AndReadableTextIsCut) {
    struct Case {
        char data;
        std::size_t readableLen;  // of the first line, prefix not counted
    } cases[] = {{'x', 255}, {'\x02', 255}};
    for (const auto& c : cases) {
        DecoderFixture<TTrcDefault> f;
        f.Feed(Tagged('A', std::string(300, c.data)));
        ASSERT_EQ(f.lines.size(), 1u);
        const std::string pre = Pre("TX > ");
        EXPECT_EQ(f.lines[0].ascii.size() - pre.size(), c.readableLen);
        EXPECT_EQ(f.lines[0].hex.size() - pre.size(), 256u * 3);  // the hex line is never cut
        EXPECT_EQ(f.lines[0].raw.size(), 512u);
        f.Quiet(1100);
        ASSERT_EQ(f.lines.size(), 2u);
        // 44 = 300 - 256 data bytes, three hex characters each ("XX ").
        EXPECT_EQ(f.lines[1].hex.size() - pre.size(), 44u * 3);
        EXPECT_EQ(f.lines[1].raw.size(), 88u);
    }
}

// 0x55 sits where a tag should be and is neither A nor B. It is skipped, and the next byte is read
// as a tag, so the pairing of tag and data comes back.
TEST(TrcDefault, StrayTagByteIsDroppedAndStepIsRegained) {
    DecoderFixture<TTrcDefault> f;
    f.Feed("A1\x55" "A2B3");
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].ascii, Pre("TX > ") + "12");
    EXPECT_EQ(f.lines[0].raw, "A1\x55" "A2B");  // the stray byte stays in the raw data
}

// The decoder is built without the fixture, so destroying it at the closing brace leaves the
// pending "xy" line unsent: onTrEvent is never called.
TEST(TrcDefault, StopDropsThePendingLine) {
    FakeClock clock(test::NoonClock());
    int events = 0;
    {
        TTrcDefault dec(clock);
        dec.onTrEvent = [&](auto, auto, auto) { ++events; };
        dec.OnRxChar("AxAy");
    }
    EXPECT_EQ(events, 0);
}

TEST(TrcDefault, WithoutHandlerLinesAreBuiltAndLost) {
    FakeClock clock(test::NoonClock());
    TTrcDefault dec(clock);
    dec.OnRxChar("AxBy");
    // The B tag ends the first line, and the timer ticks flush the second. With no handler set,
    // both are built and nothing stays in PendingRaw.
    for (int i = 0; i < 11; ++i) dec.OnTimer();
    EXPECT_TRUE(dec.PendingRaw().empty());
}

// Every byte is read as a stray tag, so no line forms. Once the pending raw bytes reach
// kMaxPendingRaw, they are passed on in an event with empty ascii and hex, and what stays pending
// is below the limit.
TEST(TrcDefault, RawBytesThatNeverFormALineAreHandedOnBounded) {
    DecoderFixture<TTrcDefault> f;
    f.Feed(std::string(TraceDecoder::kMaxPendingRaw + 10, 'Z'));  // nothing but stray tags
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_TRUE(f.lines[0].ascii.empty());
    EXPECT_TRUE(f.lines[0].hex.empty());
    EXPECT_GE(f.lines[0].raw.size(), TraceDecoder::kMaxPendingRaw);
    EXPECT_LT(f.dec.PendingRaw().size(), TraceDecoder::kMaxPendingRaw);
}

}  // namespace
}  // namespace qx
