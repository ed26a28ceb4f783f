// With pacing the simulated device takes in what the PC sends at the line rate: a command reaches
// it only after the wire time of every byte written before it, as over a real line.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "link/frame.h"
#include "link/posix_serial_port.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::sim {
namespace {

using Clock = std::chrono::steady_clock;

TEST(PacedInput, ACommandArrivesAfterTheWireTimeOfAllBytesBeforeIt) {
    SimBus bus;
    AddDefaultDevices(bus, 1);
    std::atomic<int> frames{0};
    std::atomic<Clock::rep> lastFrameAt{0};
    bus.onFrame = [&](const std::string& dir, const Bytes&) {
        if (dir != "PC ") return;
        lastFrameAt = Clock::now().time_since_epoch().count();
        ++frames;
    };
    PtyLink pty;
    SimRunner runner(bus, pty, {}, true);
    runner.Start();
    PosixSerialPort pc(pty.slavePath());
    ASSERT_TRUE(pc.Open().ok());

    constexpr int kCommands = 20;
    Bytes burst;
    for (int i = 0; i < kCommands; ++i) {
        const Bytes f = BuildCmdFrame('A', 1);
        burst.insert(burst.end(), f.begin(), f.end());
    }
    const auto wire = std::chrono::nanoseconds(10'000'000'000LL * static_cast<long long>(burst.size()) / bus.lineRate());
    const auto start = Clock::now();
    ASSERT_TRUE(pc.Write(burst.data(), burst.size()));
    const auto deadline = start + 10 * wire + std::chrono::seconds(2);
    while (frames < kCommands && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    runner.Stop();
    ASSERT_EQ(frames, kCommands);
    const auto last = Clock::time_point(Clock::duration(lastFrameAt.load()));
    EXPECT_GE(last - start, wire * 95 / 100);
}

}  // namespace
}  // namespace qx::sim
