// Request exchanges per second against the simulated bus over a pseudo-terminal, and what the PC side
// adds to each: the same exchange against a device that answers inside the write on an in-memory
// wire, so neither the simulator nor the kernel is in the time.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "link/device_link.h"
#include "link/memory_serial_port.h"
#include "link/posix_serial_port.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace {

using namespace qx;

struct Setup {
    sim::SimBus bus;
    LinkContext ctx;
    PostQueue post;
    SilentDialogs dialogs;
    std::unique_ptr<DeviceLink> link;
};

void Exchange(DeviceLink& link, benchmark::State& state) {
    const Bytes frame = BuildCmdFrame('A', 1);
    for (auto _ : state) {
        auto ex = link.RequestExchange(frame, "READ_DevInfo ", 500);
        if (ex.result != CmdDataOk) state.SkipWithError("exchange failed");
    }
    state.counters["exchanges/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Whole exchange over a pseudo-terminal: PC side, kernel and simulator thread.
void BM_RoundTripPty(benchmark::State& state) {
    Setup s;
    sim::AddDefaultDevices(s.bus, 1);
    sim::PtyLink pty;
    sim::SimRunner runner(s.bus, pty);
    runner.Start();
    s.link = std::make_unique<DeviceLink>([](const std::string& n) { return std::make_unique<PosixSerialPort>(n); },
                                          s.ctx, s.post, s.dialogs);
    s.link->SetPortName(pty.slavePath());
    s.link->Log().SetActive(false);
    s.link->ComOpenQuelix();
    Exchange(*s.link, state);
    s.link->Port().Close();
    runner.Stop();
}
BENCHMARK(BM_RoundTripPty)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same exchange where the device answers inside the write: all that is left is the PC side
// (framing, waits, answer assembly, transfer-log formatting).
void BM_PcSideOnly(benchmark::State& state) {
    Setup s;
    sim::AddDefaultDevices(s.bus, 1);
    auto wire = std::make_shared<MemoryWire>();
    wire->SetResponder([&s](const Bytes& b) { return s.bus.Feed(b); });
    s.link = std::make_unique<DeviceLink>(
        [wire](const std::string& n) { return std::make_unique<MemorySerialPort>(wire, 0, n); }, s.ctx, s.post,
        s.dialogs);
    s.link->SetPortName("MEM");
    s.link->Log().SetSink(std::make_shared<MemoryLogSink>());
    s.link->ComOpenQuelix();
    Exchange(*s.link, state);
    state.SetLabel("PC-side added latency per exchange (goal < 500 us)");
}
BENCHMARK(BM_PcSideOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
