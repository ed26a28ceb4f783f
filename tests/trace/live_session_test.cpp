// The trace and debug sessions as jobs of a link worker, against the simulated device on the
// in-memory wire: lines reach the front end while the stream runs, the worker's stop ends it.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "link/memory_serial_port.h"
#include "model/codepage.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "trace/debug_session.h"
#include "trace/trace_session.h"

namespace qx::test {
namespace {

using namespace std::chrono_literals;

// What a front end shows, readable, filled on the worker's thread.
class SeenLines : public TraceSink {
public:
    void HeaderLine(const std::string& line) override { Add(headers_, line); }
    void Line(std::string_view ascii, std::string_view) override { Add(lines_, ascii); }
    void Add(std::vector<std::string>& to, std::string_view cp1252) {
        std::lock_guard lock(mu_);
        to.push_back(ReadableCp1252(cp1252));
        cv_.notify_all();
    }
    // Until a line holds `text`.
    bool WaitFor(const std::string& text) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, 10s, [&] { return Contains(lines_, text); });
    }
    bool Has(bool header, const std::string& text) {
        std::lock_guard lock(mu_);
        return Contains(header ? headers_ : lines_, text);
    }
    std::vector<std::string>& lines() { return lines_; }
    std::vector<std::string>& headers() { return headers_; }

private:
    static bool Contains(const std::vector<std::string>& v, const std::string& text) {
        for (const auto& l : v)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::string> headers_, lines_;
};

class LiveSession : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 4);
        ctx.lang = Lang::En;
        auto link = std::make_unique<DeviceLink>(
            [this](const std::string& name) { return std::make_unique<MemorySerialPort>(wire, 0, name); }, ctx, post,
            dialogs);
        link->SetPortLister([] { return std::vector<std::string>{"MEM"}; });
        link->SetPortName("MEM");
        worker = std::make_unique<LinkWorker>(std::move(link), ctx, post);
        deviceSide.Open();
        runner.Start();
    }
    void TearDown() override {
        worker.reset();
        runner.Stop();
    }
    void NewFirmware() {
        for (auto& d : bus.devices()) d.buildText = "Jan 15 2024 12:00:00";
    }
    // Stops the running job as a window's Stop button does; how long until the worker is free.
    std::chrono::steady_clock::duration StopAndWait() {
        const auto asked = std::chrono::steady_clock::now();
        worker->RequestStop();
        worker->WaitIdle();
        return std::chrono::steady_clock::now() - asked;
    }

    sim::SimBus bus;
    std::shared_ptr<MemoryWire> wire = std::make_shared<MemoryWire>();
    MemorySerialPort deviceSide{wire, 1, "SIM"};
    sim::SimRunner runner{bus, deviceSide};
    LinkContext ctx;
    PostQueue post;
    ScriptedDialogs dialogs;
    std::unique_ptr<LinkWorker> worker;
    SeenLines seen;
};

TEST_F(LiveSession, TraceHeadedByTheIdentityDecodesLiveAndEndsOnTheWorkersStop) {
    NewFirmware();
    TraceSettings settings;
    settings.durationMs = 5000;  // a stop that is not heard fails the test instead of hanging it
    TraceSession trace(settings, seen);
    worker->Post(trace.Job());
    ASSERT_TRUE(seen.WaitFor("RX < <ACK><STX>M0001/01 Rauch Lager 2<ETX>"));
    EXPECT_LT(StopAndWait(), 1s);

    EXPECT_EQ(trace.End(), StreamEnd::Stopped);
    EXPECT_FALSE(trace.RefusedOldFirmware());
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);  // the stop command arrived
    EXPECT_TRUE(seen.Has(true, "Device ID    : QX0000000001"));
    EXPECT_TRUE(seen.Has(true, "TraceVersion: trcVersion2"));
    ASSERT_GE(seen.headers().size(), 2u);
    EXPECT_TRUE(seen.headers().end()[-2].starts_with("Trace ended  : ")) << seen.headers().end()[-2];
    // The recording holds what was shown: header and end lines in both panes, the raw stream behind.
    const TraceRecording& rec = trace.Recording();
    EXPECT_EQ(rec.ascii.size(), seen.headers().size() + seen.lines().size());
    EXPECT_EQ(rec.hex.size(), rec.ascii.size());
    EXPECT_TRUE(rec.raw.starts_with("trcVersion2"));
    EXPECT_GT(rec.raw.size(), 100u);
}

TEST_F(LiveSession, TraceRefusesFirmwareWithoutChannelTagsBeforeStarting) {
    TraceSession trace(TraceSettings{}, seen);  // the default devices carry a 2021 build
    worker->RunAndWait(trace.Job());
    EXPECT_TRUE(trace.RefusedOldFirmware());
    EXPECT_FALSE(trace.End());
    EXPECT_TRUE(seen.Has(true, "Device ID    : QX0000000001"));
    EXPECT_TRUE(seen.Has(true, "TraceVersion: trcVersion1"));
    EXPECT_TRUE(seen.lines().empty());
    EXPECT_EQ(trace.Recording().raw, "trcVersion1");  // no stream byte behind the tag
    EXPECT_NE(TraceOldFirmwareText(Lang::De).find("ERR3050"), std::string::npos);
}

TEST_F(LiveSession, DebugLinesReachTheFrontEndAndTheWorkersStopEndsThem) {
    DebugSettings settings;
    settings.boxes.Msg_Meldung = settings.boxes.Vexo_Data = true;
    settings.durationMs = 5000;
    DebugSession debug(settings, [this](const std::string& l) { seen.Add(seen.lines(), l); });
    worker->Post(debug.Job());
    ASSERT_TRUE(seen.WaitFor("MSG  Alarm Gruppe "));
    EXPECT_LT(StopAndWait(), 1s);

    EXPECT_EQ(debug.End(), StreamEnd::Stopped);
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);
    ASSERT_EQ(debug.Lines(), seen.lines());
    EXPECT_NE(debug.Lines().back().find(" DEBUG End "), std::string::npos) << debug.Lines().back();
    // Bus reports add error lines of their own; the count is the device's lines.
    EXPECT_GT(debug.MsgCount(), 0);
    EXPECT_LT(debug.MsgCount(), static_cast<int>(debug.Lines().size()));
    ASSERT_NE(debug.Status(), nullptr);
}

TEST_F(LiveSession, APulledLineEndsBothStreamsOnTheirOwn) {
    NewFirmware();
    TraceSession trace(TraceSettings{}, seen);
    worker->Post(trace.Job());
    ASSERT_TRUE(seen.WaitFor("RX < "));
    wire->Cut();
    worker->WaitIdle();
    EXPECT_EQ(trace.End(), StreamEnd::LineGone);

    DebugSession debug(DebugSettings{}, {});
    worker->RunAndWait(debug.Job());
    EXPECT_EQ(debug.End(), StreamEnd::LineGone);
}

}  // namespace
}  // namespace qx::test
