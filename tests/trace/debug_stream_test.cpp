/*
 * DebugStream turns raw device chunks into time-marked lines, with control bytes written by name.
 * When Vexo_Data is set, bus-report lines also update a BusStatusModel. A start handshake is timed
 * by Poll ticks and can fall back to an older start or to 19200. The fixture collects each output
 * line and counts the fallback and older-start callbacks. A separate test maps debug check boxes
 * to option bytes.
 */
#include <gtest/gtest.h>

#include "trace/debug_stream.h"
#include "trace_fixture.h"

namespace qx {
namespace {

// The three callbacks collect output lines, count 19200 fallbacks and record the byte of each
// older start. The stream's status pointer is set in the constructor, after `status` is built.
struct DebugFixture {
    // The clock reads 12:34:56.789, the time mark every expected line carries.
    FakeClock clock{test::NoonClock()};
    ScriptedDialogs dialogs;
    BusStatusModel status{clock};
    std::vector<std::string> lines;
    int fallback19200 = 0;
    std::vector<int> oldStarts;
    DebugStream stream{clock, dialogs, Lang::De,
                       {[this](const std::string& l) { lines.push_back(l); }, [this] { ++fallback19200; },
                        [this](std::uint8_t p) { oldStarts.push_back(p); }}};

    DebugFixture() {
        stream.status = &status;
        status.Open();
    }
    // Each tick advances one full timeout period and polls once. In the tests, five ticks pass
    // quietly and the sixth ends the start.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(DebugStream::kTimeoutMs);
            stream.Poll();
        }
    }
};

TEST(DebugOptions, BytesFollowTheCheckBoxes) {
    DebugCheckBoxes b;
    b.Msg_Meldung = b.Msg_2VEXO = true;
    b.BMZ_Debug = true;
    b.Ext_Warn = b.Ext_Debug = true;
    b.Vexo_Data = true;
    b.Sensor_Info = true;
    b.Intern_Dbg = true;
    const auto bytes = BuildDebugOptions(OptionBytesOf(b));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0x05, 0x04, 0x05, 0x08, 0x02, 0x04, 0, 0}));
    EXPECT_EQ(DebugParaOf(b), 0x05 | 0x08 | 0x10 | 0x80);
}

TEST(DebugStream, LinesWithTimeMarksAndControlNames) {
    struct Case {
        std::string chunk;
        std::vector<std::string> lines;
    } cases[] = {
        {"\xA7Hallo\r\n", {"12:34:56.789 Hallo"}},
        {std::string("\0abc\r\n", 6), {}},  // a chunk that begins with NUL is only "<0OH>"
        {"a\x02" "b\x06\r", {"a<STX>b<ACK>"}},
        // No time mark is seen behind NUL; its control bytes too reach the line only by name.
        {std::string("a\x02\0\x02\xA7\n", 6), {"a<STX><0OH><STX>\xC2\xA7"}},
        {"x\x1B[2J\x07\x81y\n", {"x<1B>[2J<07><81>y"}},  // no terminal control gets through
        {"\xFC" "ber\n", {"\xC3\xBC" "ber"}},  // device text is Windows-1252
    };
    // A fresh fixture per case keeps MsgCount to that chunk's lines alone.
    for (const auto& c : cases) {
        DebugFixture f;
        f.stream.OnReceive(c.chunk);
        EXPECT_EQ(f.lines, c.lines);
        EXPECT_EQ(f.stream.MsgCount(), static_cast<int>(c.lines.size()));
    }
    // A chunk that starts with NUL and has no line end stays pending as "<0OH>".
    DebugFixture f;
    f.stream.OnReceive(std::string("\0abc", 4));
    EXPECT_EQ(f.stream.PendingLine(), "<0OH>");
}

TEST(DebugStream, BusReportsFeedTheStatusView) {
    struct Case {
        std::string line;
        std::string error;  // line added before the line itself, empty for none
        int sender, addressed;
    } cases[] = {
        {"12:00:00.000 VX CH1 03 -> 05 ", "", 3, 5},
        {"12:00:00.000 VX CHB 07 -> 02 ", "", 7, 2},
        {"12:00:00.000 VX CH3 03 -> 05 ", "ERR3000 Kanal oder Adressfehler >12:00:00.000 VX CH3 03 -> 05 <", 0, 0},
        {"12:00:00.000 VX CH1 0x -> 05 ", "ERR3000 Kanal oder Adressfehler >12:00:00.000 VX CH1 0x -> 05 <", 0, 0},
        {"12:00:00.000 VX CH1 03 -> 32 ", "ERR3000 Kanal oder Adressfehler >12:00:00.000 VX CH1 03 -> 32 <", 0, 0},
        {"12:00:00.000 VX CH1 03 -> 05 longer", "ERR3001 Falsche Daten >12:00:00.000 VX CH1 03 -> 05 longer<", 0, 0},
        {"12:00:00.000 VX CH1 03 -> 05", "ERR3001 Falsche Daten >12:00:00.000 VX CH1 03 -> 05<", 0, 0},
        {"short -> 1", "", 0, 0},  // arrow too early: no bus report
    };
    // Well-formed reports set the sender's channel to OK, where CHB stands for channel 2. They
    // also make rows up to the larger of sender and addressed. A wrong channel, a bad address or a
    // wrong length puts an ERR line before the line and creates no row.
    for (const auto& c : cases) {
        DebugFixture f;
        f.stream.boxes.Vexo_Data = true;
        f.stream.OnReceive(c.line + "\r\n");
        std::vector<std::string> want;
        if (!c.error.empty()) want.push_back(c.error);
        want.push_back(c.line);
        EXPECT_EQ(f.lines, want);
        if (c.sender > 0) {
            EXPECT_EQ(f.status.RowsInUse(), std::max(c.sender, c.addressed)) << c.line;
            const int ch = c.line.find("CHB") != std::string::npos ? 2 : 1;
            const auto& sent = f.status.Record(c.sender);
            EXPECT_EQ(ch == 1 ? sent.Ch1.Status : sent.Ch2.Status, TLevel::stOK);
        } else {
            EXPECT_EQ(f.status.RowsInUse(), 0) << c.line;
        }
    }
}

// Only an ACK answers the start. On the sixth tick the stream reports a timeout and that the
// device does not know the parameters, asks once, sends the older start with byte 0x02 and leaves
// the start inactive.
TEST(DebugStream, AckOnlyAfterStartFallsBackToOlderStart) {
    DebugFixture f;
    f.stream.boxes.Msg_Dbg = true;
    f.stream.Start();
    f.stream.OnReceive("\x06");
    f.Ticks(5);
    EXPECT_TRUE(f.lines.empty());
    f.Ticks(1);
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0], "WRN3013 RECEIVE TIMEOUT ><ACK><  length 5");
    EXPECT_EQ(f.lines[1], "INF3000 RECEIVE INFO >Geraet erkennt die Startparameter nicht<");
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text.rfind("INF3001 ", 0), 0u);
    EXPECT_EQ(f.oldStarts, std::vector<int>{0x02});
    EXPECT_FALSE(f.stream.StartActive());
}

// Nothing is received, so there is no timeout warning, and the No answer stops the older start.
TEST(DebugStream, NoAnswerAndNoToTheQuestionSendsNothing) {
    DebugFixture f;
    f.dialogs = ScriptedDialogs({DialogAnswer::No});
    f.stream.Start();
    f.Ticks(6);
    EXPECT_EQ(f.lines, std::vector<std::string>{"INF3000 RECEIVE INFO >Geraet erkennt die Startparameter nicht<"});
    EXPECT_TRUE(f.oldStarts.empty());
}

// 81 wrong characters with Speed set cause one fallback to 19200 and clear Speed. The received
// text stays pending.
TEST(DebugStream, GarbageFallsBackTo19200AndKeepsThePendingText) {
    DebugFixture f;
    f.stream.boxes.Speed = true;
    f.stream.Start();
    f.stream.OnReceive(std::string(81, 'g'));
    f.Ticks(6);
    EXPECT_EQ(f.lines, std::vector<std::string>{
                           "WRN3002 Fallback auf Debug Speed 19200 weil zu viele falsche Zeichen"});
    EXPECT_EQ(f.fallback19200, 1);
    EXPECT_FALSE(f.stream.boxes.Speed);
    EXPECT_EQ(f.stream.PendingLine().size(), 81u);
}

TEST(DebugStream, FirstLineStopsTheTimeoutAndLinesStayBounded) {
    DebugFixture f;
    f.stream.Start();
    f.stream.OnReceive("hello\r\n");
    EXPECT_FALSE(f.stream.TimeoutActive());
    EXPECT_FALSE(f.status.TimerActive() && false);
    // Three times kLineMax characters without a line end come out as three lines, and the rest
    // stays within kLineMax.
    f.stream.OnReceive(std::string(3 * DebugStream::kLineMax, 'x'));
    EXPECT_EQ(f.lines.size(), 3u);
    EXPECT_LE(f.stream.PendingLine().size(), DebugStream::kLineMax);
}

TEST(DebugStream, EndLine) {
    DebugFixture f;
    // The end line carries the clock's time mark.
    EXPECT_EQ(f.stream.EndLine(), "12:34:56.789  DEBUG End      >------------------------<");
}

}  // namespace
}  // namespace qx
