// The monitor's listening loop over an in-memory line: what it answers, what reaches the sink, how it ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "espa_peer.h"
#include "link/memory_serial_port.h"
#include "monitor/espa_monitor_session.h"

namespace qx {
namespace {

// The answers the monitor writes: EOT to an enquiry, ACK to a good block, CAN when it stops.
constexpr char kEOT = 0x04, kACK = 0x06, kCAN = 0x18;
// Written first by every opened session, even with startFrameWaitMs 0, so expected wire contents
// start with it.
const std::string kStartFrame{"\x02\x03T\x03T", 5};

// An in-memory port with a CTS line the test sets.
class CtsPort : public MemorySerialPort {
public:
    using MemorySerialPort::MemorySerialPort;
    // Reports the test-controlled flag and always succeeds, so the session sees RTS toggle without
    // a real modem line.
    ModemLineResult GetCts(bool& on) override {
        on = cts;
        return ModemLineResult::Ok;
    }
    std::atomic<bool> cts = true;
};

// Sorts view lines by EspaView and records statuses as panel number plus text, such as "4 RTS  OK
// ". onStatus lets a test react to a status while Run is still looping.
struct RecordingSink : EspaMonitorSink {
    std::vector<std::string> hex, data, telegram, status, errors;
    std::function<void(const std::string&)> onStatus;
    void Line(EspaView v, const std::string& l) override {
        (v == EspaView::Hex ? hex : v == EspaView::Data ? data : telegram).push_back(l);
    }
    void Status(int panel, const std::string& text) override {
        status.push_back(std::to_string(panel) + text);
        if (onStatus) onStatus(text);
    }
    void Error(const std::string& m) override { errors.push_back(m); }
};

std::string Written(const MemoryWire& w) {
    const Bytes b = w.WrittenByA();
    return {b.begin(), b.end()};
}

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

// Mode plus a zero start-frame pause, so Run begins listening at once on the fake clock.
EspaMonitorOptions Quick(int mode = 1) {
    EspaMonitorOptions o;
    o.mode = mode;
    o.startFrameWaitMs = 0;
    return o;
}

TEST(EspaMonitorSession, AnswersFramedLinesAndReportsThemAndTheModemLine) {
    FakeClock clock;
    auto wire = std::make_shared<MemoryWire>();
    wire->UseFakeClock(&clock);
    CtsPort port(wire, 0, "MEM-A");
    SilentDialogs dialogs(DialogAnswer::Ok);
    RecordingSink sink;
    EspaMonitorSession session(port, clock, dialogs, Lang::De, sink, Quick());
    // The partner drops its RTS after the first tick; the run ends once that was reported.
    bool dropped = false;
    // Dropping CTS on the first RTS OK makes the next check report RTS ERROR, which is the
    // condition that ends Run.
    sink.onStatus = [&](const std::string& text) {
        if (text == " RTS  OK ") port.cts = false;
        if (text == " RTS  ERROR ") dropped = true;
    };
    const std::string block = sim::EspaBlock('1', {{'1', "4711"}, {'2', "Brand EG"}});
    wire->Inject(0, B("2\x05" + block));

    ASSERT_TRUE(session.Open().ok());
    // 2400 baud is the default rate, because Quick sets no parameters.
    EXPECT_EQ(port.BaudRate(), 2400);
    EXPECT_EQ(session.Run({}, [&] { return dropped; }), EspaMonitorEnd::Stopped);

    // Expected wire bytes: the start frame, EOT for the enquiry, ACK for the block, then CAN when
    // the run stops.
    EXPECT_EQ(Written(*wire), kStartFrame + kEOT + kACK + kCAN);
    EXPECT_TRUE(Has(sink.data, "<ENQ>")) << "the enquiry";
    EXPECT_TRUE(Has(sink.data, "CS  OK")) << "the block with its checksum";
    EXPECT_TRUE(Has(sink.telegram, "4711")) << "the decoded call";
    EXPECT_TRUE(Has(sink.hex, "RX: ")) << "hex view";
    // RTS ERROR is searched only after RTS OK, so the test checks their order as well as that both
    // appear.
    const auto ok = std::find(sink.status.begin(), sink.status.end(), "4 RTS  OK ");
    ASSERT_NE(ok, sink.status.end());
    EXPECT_NE(std::find(ok, sink.status.end(), "4 RTS  ERROR "), sink.status.end());
    EXPECT_FALSE(port.IsOpen());
}

// Each round runs the session on its own thread with the real clock and requests a stop after 300
// ms; the 5000 ms round needs the stop token to cut short the pause after the start frame.
TEST(EspaMonitorSession, AStopRequestEndsItWithinASecond) {
    // Stopped while the line is quiet, and during the pause after the start frame.
    for (int startWait : {0, 5000}) {
        MemoryPortPair pair;
        SilentDialogs dialogs(DialogAnswer::Ok);
        RecordingSink sink;
        EspaMonitorOptions o;
        o.startFrameWaitMs = startWait;
        EspaMonitorSession session(pair.a, SystemClock::Instance(), dialogs, Lang::En, sink, o);
        std::atomic<bool> listening = false;
        std::optional<EspaMonitorEnd> end;
        std::stop_source stop;
        std::thread runner([&] {
            // Open also gets the token, so a stop during the start-frame pause ends Open instead
            // of waiting out the full pause.
            if (!session.Open(stop.get_token()).ok()) return;
            listening = true;
            end = session.Run(stop.get_token());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto asked = std::chrono::steady_clock::now();
        stop.request_stop();
        runner.join();
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1)) << startWait;
        EXPECT_TRUE(listening) << startWait;
        EXPECT_EQ(end, EspaMonitorEnd::Stopped) << startWait;
        EXPECT_EQ(Written(*pair.wire).back(), kCAN) << "stopping sends CAN";
        EXPECT_TRUE(Has(sink.data, "Recording stopped")) << startWait;
    }
}

TEST(EspaMonitorSession, GarbageNeverSilencesTheLine) {
    // A fixed seed makes the garbage the same on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::string garbage(8192, '\0');
    // Without SUB: as a modem, each text end waits half a second of real time.
    for (char& c : garbage) {
        c = static_cast<char>(random());
        if (c == '\x1A') c = 'z';
    }
    garbage += std::string(600, 'x');  // longer than any line
    // What follows the garbage is still answered; the last answer is followed only by the CAN of the stop.
    const struct {
        int mode;
        std::string tail, answered;
    } cases[] = {
        {1, "\x04" "2\x05" "2\x05", {kEOT, kCAN}},
        {2, "\rAT\r", "AT\r\r\nOK\r\n\x18"},
    };
    for (const auto& c : cases) {
        const int mode = c.mode;
        FakeClock clock;
        auto wire = std::make_shared<MemoryWire>();
        wire->UseFakeClock(&clock);
        MemorySerialPort port(wire, 0);
        ScriptedDialogs dialogs;
        RecordingSink sink;
        EspaMonitorSession session(port, clock, dialogs, Lang::De, sink, Quick(mode));
        wire->Inject(0, B(garbage + c.tail));
        ASSERT_TRUE(session.Open().ok());
        // The 5000 ms fake-clock bound ends the run; the garbage must not close the port or stop
        // the session before then.
        EXPECT_EQ(session.Run({}, [&] { return clock.NowMs() > 5000; }), EspaMonitorEnd::Stopped) << mode;
        const std::string written = Written(*wire);
        ASSERT_GE(written.size(), c.answered.size());
        EXPECT_EQ(written.substr(written.size() - c.answered.size()), c.answered) << mode;
        EXPECT_FALSE(port.IsOpen()) << mode;
    }
}

}  // namespace
}  // namespace qx
