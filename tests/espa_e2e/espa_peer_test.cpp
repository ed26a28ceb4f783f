// The simulated ESPA output against the monitor's real line logic, wired in memory with a fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "espa_peer.h"
#include "monitor/espa_line.h"
#include "monitor/espa_test_support.h"

namespace qx::sim {
namespace {

using test::RecordingLogs;

// Gives true when any line contains part as a substring; an empty list gives false.
bool AnyContains(const std::vector<std::string>& lines, std::string_view part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// A parse error fails the calling test non-fatally, and the steps that did parse are still
// returned.
std::vector<EspaPeerStep> Steps(std::string_view script) {
    EspaPeerScript s = ParseEspaPeerScript(script, Lang::En);
    EXPECT_TRUE(s.ok()) << (s.errors.empty() ? "" : s.errors.front().message);
    return std::move(s.steps);
}

// The peer on one side, the monitor (or a scripted partner) on the other; time moves only when
// neither side has bytes to deliver.
struct Wire {
    // The same fake clock drives both sides, so no test waits in real time.
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingLogs logs;
    // Lines the monitor hands to its data view, in order.
    std::vector<std::string> dataView;
    // Bytes from the monitor or the partner that are waiting to reach the peer. Run drains them
    // each round.
    std::string toPeer;
    // The monitor's send callback appends to toPeer. Its millisecond callback advances the fake
    // clock instead of sleeping. Its second callback set fills dataView with the lines it shows.
    EspaLine line{clock,
                  dialogs,
                  Lang::En,
                  {[this](std::string_view b) { toPeer += b; }, [this](int ms) { clock.Advance(ms); }, {}},
                  {{}, [this](const std::string& l) { dataView.push_back(l); }, {}, {}},
                  &logs};
    // Replaces the monitor when set: gets what the peer sent, returns the answer.
    std::function<std::string(const std::string&)> partner;
    // Everything the peer wrote, concatenated, so tests can count framing bytes afterwards.
    std::string sentByPeer;
    std::vector<std::string> notes;

    // The mode is set before Start. The SMS test passes 2; every other test uses the default 1.
    explicit Wire(int mode = 1) {
        line.SetMode(mode);
        line.Start();
    }

    // Each round polls the peer and forwards its output to the partner or the monitor, then hands
    // any reply back the same round. Time moves only in a round where nothing was sent either way.
    // The loop stops when the peer is done in such a quiet round, or after maxMs of fake time.
    void Run(EspaPeer& peer, int maxMs = 120000) {
        for (std::int64_t start = clock.NowMs(); clock.NowMs() - start < maxMs;) {
            peer.Poll();
            const std::string out = peer.TakeOutput();
            sentByPeer += out;
            if (!out.empty()) {
                // The partner's answer is queued like the monitor's and delivered to the peer in
                // this same round.
                if (partner) toPeer += partner(out);
                else line.OnReceive(out);
            }
            if (!toPeer.empty()) {
                peer.OnReceive(std::exchange(toPeer, {}));
            } else if (out.empty()) {
                // Done is checked only in a quiet round, so trailing bytes such as the final EOT
                // are exchanged before the loop ends.
                if (peer.Done()) break;
                const int next = peer.MsToNextDeadline();
                // A negative value means the peer has no deadline, so the clock steps 10 ms.
                // max(next, 1) makes sure a deadline of 0 still moves time.
                clock.Advance(next < 0 ? 10 : std::max(next, 1));
            }
        }
        // Notes are collected once, after the loop.
        for (auto& n : peer.TakeNotes()) notes.push_back(std::move(n));
    }
};

// The poll, the call and the status block count as 3 deliveries and give two telegrams. The UTF-8
// "ü" in the script shows up decoded in the monitor's log.
TEST(EspaPeer, CallsArePolledSelectedDeliveredAndDecoded) {
    Wire w;
    EspaPeer peer(w.clock, Steps("poll\ncall 1=123 2=Fire detector 12 K\xC3\xBC" "che 3=1\nblock 2 7=1\n"), {},
                  Lang::En);
    w.Run(peer);
    ASSERT_TRUE(peer.Done());
    EXPECT_EQ(peer.Failures(), 0);
    EXPECT_EQ(peer.Delivered(), 3);
    ASSERT_EQ(w.logs.telegram.size(), 2u);
    EXPECT_NE(w.logs.telegram[0].find("Call to pager       Pager Nr. >123<     Message >Fire detector 12 Küche<     "
                                     "Beep >1<"),
              std::string::npos)
        << w.logs.telegram[0];
    EXPECT_NE(w.logs.telegram[1].find("Status Information  Call Status >1<"), std::string::npos) << w.logs.telegram[1];
    EXPECT_FALSE(AnyContains(w.dataView, "CS  ERROR"));
    // Every exchange ends with the device's EOT, and the monitor counts it as answered.
    EXPECT_EQ(w.sentByPeer.back(), '\x04');
    EXPECT_EQ(w.line.ErrorCount(), 0);
    EXPECT_TRUE(AnyContains(w.notes, "INF9197 Script finished: 3 delivered, 0 failed"));
}

// In the first case, one corrupted block is NAKed and sent again: 2 blocks. In the second,
// "retries 2" allows 3 attempts and all 3 are corrupted, so the call fails. The next call adds one
// more block: 4 in all.
TEST(EspaPeer, CorruptBccIsRefusedAndRepeatedUntilTheRetriesRunOut) {
    struct Case {
        const char* script;
        int failures;
        int blocksSent;
        const char* note;
    } cases[] = {
        {"corrupt-bcc\ncall 1=5 2=x\n", 0, 2, "INF9191 Line 2: call done"},
        {"retries 2\ncorrupt-bcc 3\ncall 1=5 2=x\ncall 1=6\n", 1, 4,
         "ERR9192 Line 3: call not acknowledged after 3 attempts (last: NAK)"},
    };
    for (const auto& c : cases) {
        Wire w;
        EspaPeer peer(w.clock, Steps(c.script), {}, Lang::En);
        w.Run(peer);
        ASSERT_TRUE(peer.Done()) << c.script;
        EXPECT_EQ(peer.Failures(), c.failures) << c.script;
        // Each data block starts with byte 0x01, so counting that byte counts the blocks sent.
        EXPECT_EQ(std::count(w.sentByPeer.begin(), w.sentByPeer.end(), '\x01'), c.blocksSent) << c.script;
        EXPECT_TRUE(AnyContains(w.notes, c.note)) << c.script;
        EXPECT_TRUE(AnyContains(w.dataView, "CS  ERROR  Soll ")) << c.script;
        // The call after a given-up one still goes through.
        EXPECT_TRUE(AnyContains(w.dataView, "CS  OK")) << c.script;
    }
}

// The partner never answers. With "timeout 300" and "retries 2", each of the two steps makes 3
// attempts of 300 ms, so exactly 2 * 3 * 300 = 1800 ms pass and nothing else advances the clock.
TEST(EspaPeer, SilenceIsRetriedABoundedNumberOfTimes) {
    Wire w;
    w.partner = [](const std::string&) { return std::string(); };
    EspaPeer peer(w.clock, Steps("timeout 300\nretries 2\ncall 1=1\npoll\n"), {}, Lang::En);
    const std::int64_t t0 = w.clock.NowMs();
    w.Run(peer);
    ASSERT_TRUE(peer.Done());
    EXPECT_EQ(peer.Failures(), 2);
    EXPECT_EQ(peer.Delivered(), 0);
    EXPECT_EQ(w.clock.NowMs() - t0, 2 * 3 * 300);
    // Three selections, three polls, no data block; each failure gives the line back with EOT.
    const std::string select("\x04" "1\x05" "2\x05", 5), poll("\x04" "2\x05", 3);
    std::size_t selects = 0;
    // The search restarts at at + 1, so every occurrence is counted.
    for (std::size_t at = w.sentByPeer.find(select); at != std::string::npos; at = w.sentByPeer.find(select, at + 1))
        ++selects;
    EXPECT_EQ(selects, 3u);
    EXPECT_EQ(w.sentByPeer.find('\x01'), std::string::npos);
    EXPECT_TRUE(AnyContains(w.notes, "ERR9192 Line 3: call not acknowledged after 3 attempts (last: no answer)"));
    EXPECT_TRUE(AnyContains(w.notes, "ERR9192 Line 4: poll not acknowledged after 3 attempts (last: no answer)"));
}

// Mode 2 puts the monitor on the modem side. The PIN step runs before two SMS; the second SMS must
// reuse the unlocked modem.
TEST(EspaPeer, SmsGoesThroughPinCheckAndTheMonitorShowsItWithoutThePin) {
    Wire w(2);
    EspaPeer peer(w.clock, Steps("pin 4711\ngsm-sms +4912345 Brand K\xC3\xBC" "che\ngsm-sms 112 zwei\n"), {},
                  Lang::En);
    w.Run(peer);
    ASSERT_TRUE(peer.Done());
    EXPECT_EQ(peer.Failures(), 0);
    ASSERT_EQ(w.logs.telegram.size(), 2u);
    EXPECT_NE(w.logs.telegram[0].find("  SMS to :  +4912345     Text >Brand Küche<"), std::string::npos);
    EXPECT_NE(w.logs.telegram[1].find("  SMS to :  112     Text >zwei<"), std::string::npos);
    // The PIN went to the modem, once: the second SMS finds the modem ready.
    const std::string pinCommand = "AT+CPIN=4711\r";
    EXPECT_NE(w.sentByPeer.find(pinCommand), std::string::npos);
    // The first and last match are at the same position, so the command appears exactly once.
    EXPECT_EQ(w.sentByPeer.find(pinCommand), w.sentByPeer.rfind(pinCommand));
    // Neither the peer's lines nor the monitor's views and logs show it.
    for (const auto* lines : {&w.notes, &w.dataView, &w.logs.data, &w.logs.hex})
        EXPECT_FALSE(AnyContains(*lines, "4711") || AnyContains(*lines, "34 37 31 31"));
    EXPECT_TRUE(AnyContains(w.dataView, "AT+CPIN=****<CR>"));
    EXPECT_EQ(w.logs.raw.find("4711"), std::string::npos);
    EXPECT_NE(w.logs.raw.find("AT+CPIN=****\r"), std::string::npos);
}

// Each partner echoes the command the way a modem does, then answers. In every case the step
// fails, no AT+CMGS goes out, and the PIN never appears in the notes. The third case shows a "+CME
// ERROR" reply reported as ERROR, with the PIN masked.
TEST(EspaPeer, ModemRefusalsEndTheStep) {
    struct Case {
        const char* script;
        std::function<std::string(const std::string&)> modem;
        const char* note;
    } cases[] = {
        {"gsm-sms 1 x\n", [](const std::string& s) { return s + (s == "AT+CPIN?\r" ? "\r\n+CPIN: SIM PIN\r\nOK\r\n" : "\r\nOK\r\n"); },
         "ERR9194 Line 1: the modem asks for the SIM PIN but the script gives none"},
        {"modem AT+CMGF=9\n", [](const std::string& s) { return s + "\r\nERROR\r\n"; },
         "ERR9193 Line 1: the modem answers ERROR to AT+CMGF=9<CR>"},
        {"pin 1234\ngsm-sms 1 x\n",
         [](const std::string& s) {
             if (s == "AT+CPIN?\r") return s + "\r\n+CPIN: SIM PIN\r\nOK\r\n";
             return s + (s.starts_with("AT+CPIN=") ? "\r\n+CME ERROR: 16\r\n" : "\r\nOK\r\n");
         },
         "ERR9193 Line 2: the modem answers ERROR to AT+CPIN=****"},
    };
    for (const auto& c : cases) {
        Wire w;
        w.partner = c.modem;
        EspaPeer peer(w.clock, Steps(c.script), {}, Lang::En);
        w.Run(peer);
        ASSERT_TRUE(peer.Done()) << c.script;
        EXPECT_EQ(peer.Failures(), 1) << c.script;
        EXPECT_TRUE(AnyContains(w.notes, c.note)) << c.script;
        EXPECT_EQ(w.sentByPeer.find("AT+CMGS"), std::string::npos) << c.script;
        EXPECT_FALSE(AnyContains(w.notes, "1234")) << c.script;
    }
}

// The exchange is stepped by hand instead of through Run, so the monitor can be stopped while the
// peer is inside "wait 5000". The interrupted wait counts as a failure. It and the two calls after
// it are the 3 steps not run.
TEST(EspaPeer, MonitorStopEndsTheScript) {
    Wire w;
    EspaPeer peer(w.clock, Steps("call 1=1\nwait 5000\ncall 1=2\ncall 1=3\n"), {}, Lang::En);
    peer.Poll();
    w.line.OnReceive(peer.TakeOutput());
    peer.OnReceive(std::exchange(w.toPeer, {}));  // ACK of the selection
    w.line.OnReceive(peer.TakeOutput());
    peer.OnReceive(std::exchange(w.toPeer, {}));  // ACK of the block
    w.line.OnReceive(peer.TakeOutput());
    // No time has passed, so this Poll only enters the wait step.
    peer.Poll();  // now waiting
    w.line.Stop();
    // The monitor's stop bytes, a CAN, reach the peer while it waits.
    peer.OnReceive(std::exchange(w.toPeer, {}));
    EXPECT_TRUE(peer.PartnerStopped());
    EXPECT_TRUE(peer.Done());
    EXPECT_EQ(peer.Delivered(), 1);
    EXPECT_EQ(peer.Failures(), 1);
    const auto notes = peer.TakeNotes();
    EXPECT_TRUE(AnyContains(notes, "ERR9195 Line 2: the partner ended the line (CAN); 3 steps not run"));
}

// The start frame arrives at 100 ms, and the peer sends its first byte 1500 ms later. Without that
// exact frame, the peer starts at the 10000 ms bound and warns with WRN9196. Other bytes in front
// of the frame do not matter.
TEST(EspaPeer, WaitsForTheMonitorsStartFrameOrStartsAfterItsBound) {
    struct Case {
        std::string received;
        std::int64_t firstByteAtMs;
        bool warned;
    } cases[] = {
        {"\x02\x03T\x03T", 100 + 1500, false},     // frame at 100 ms, then the settle time
        {"xx\x02\x03T\x03T", 100 + 1500, false},   // behind other bytes
        {"", 10000, true},                         // none: start at the bound
        {"\x02\x03X\x03T", 10000, true},           // another frame does not count
    };
    for (const auto& c : cases) {
        FakeClock clock;
        EspaPeer::Options opt;
        opt.startWaitMs = 10000;
        EspaPeer peer(clock, Steps("poll\n"), opt, Lang::En);
        std::int64_t firstAt = -1;
        // The loop runs in 50 ms steps. The time is read before the clock advances, so firstAt is
        // the time of the Poll that produced output.
        for (int ms = 0; ms <= 20000 && firstAt < 0; ms += 50) {
            if (ms == 100) peer.OnReceive(c.received);
            peer.Poll();
            if (!peer.TakeOutput().empty()) firstAt = clock.NowMs();
            clock.Advance(50);
        }
        EXPECT_EQ(firstAt, c.firstByteAtMs) << c.received;
        EXPECT_EQ(AnyContains(peer.TakeNotes(), "WRN9196"), c.warned) << c.received;
    }
}

// A port failure stops listening and sends one CAN. The ERR1045 line is second to last in the info
// log, so one more line follows it.
TEST(EspaLine, PortFailureStopsWithTheProblemLineAndCan) {
    Wire w;
    w.line.PortFailed();
    EXPECT_FALSE(w.line.Listening());
    EXPECT_EQ(w.toPeer, "\x18");
    ASSERT_GE(w.logs.info.size(), 2u);
    EXPECT_NE(w.logs.info[w.logs.info.size() - 2].find("ERR1045 Problem with the ESPA interface"), std::string::npos);
    w.toPeer.clear();
    w.line.PortFailed();  // once stopped, a second report changes nothing
    EXPECT_TRUE(w.toPeer.empty());
}

}  // namespace
}  // namespace qx::sim
