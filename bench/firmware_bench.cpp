// A 256 KB firmware update against the simulated device: with the device pacing every byte at the line
// rate (measured time against the time the bytes need on the wire plus the waits the protocol
// prescribes), unpaced over a pseudo-terminal, and on an in-memory wire (the PC side alone).
#include <chrono>
#include <functional>
#include <thread>
#include <cstdio>
#include <memory>

#include "transfer_measurement.h"
#include "firmware_device.h"
#include "firmware_maker.h"
#include "link/device_link.h"
#include "link/memory_serial_port.h"
#include "link/posix_serial_port.h"
#include "link/transfers/firmware_transfers.h"
#include "model/system_catalogue.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace {

using namespace qx;
using Clock = std::chrono::steady_clock;

using bench::CountingPort;
using bench::Run;

// Times one WriteFirmware call on a fresh link. makePort builds the port and counted hands back
// the CountingPort it built; counted is read only after the transfer returns, when the wire time
// and write count are final.
Run UpdateOnce(const FirmwareBytes& file, const std::string& name, DeviceLink::PortFactory makePort,
               const std::function<CountingPort*()>& counted) {
    LinkContext ctx;
    ctx.lang = Lang::En;
    PostQueue post;
    SilentDialogs dialogs(DialogAnswer::Yes);
    DeviceLink link(std::move(makePort), ctx, post, dialogs);
    link.Log().SetActive(false);
    Run r;
    // Every protocol wait is both slept and added to waitSeconds, so the measured time can be set
    // against wire time plus prescribed waits.
    link.SetPause([&r](int ms) {
        r.waitSeconds += ms / 1000.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    link.SetPortName("bench");
    RecordingProgress progress;
    ctx.progress = &progress;
    SystemCatalogue cat;
    // The clock covers only the transfer, not the set-up of link, progress or catalogue.
    const auto t0 = Clock::now();
    r.ok = FirmwareTransfers(TransferEnv{link, ctx, post, dialogs, SystemClock::Instance()}, cat)
               .WriteFirmware(name, file, &progress);
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.wireSeconds = counted()->wireSeconds;
    r.writes = counted()->writes;
    return r;
}

// With pace true the simulator sends at the line rate; with false it answers as fast as the
// pseudo-terminal carries bytes.
Run OverPty(const FirmwareBytes& file, const std::string& name, bool pace) {
    sim::SimBus bus;
    sim::AddDefaultDevices(bus, 1);
    auto store = std::make_shared<sim::FirmwareStore>();
    sim::InstallFirmwareDownload(bus, store);
    sim::PtyLink pty;
    sim::SimRunner runner(bus, pty, {}, pace);
    runner.Start();
    CountingPort* port = nullptr;
    const Run r = UpdateOnce(
        file, name,
        [&port, path = pty.slavePath()](const std::string&) {
            auto p = std::make_unique<CountingPort>(std::make_unique<PosixSerialPort>(path));
            port = p.get();
            return p;
        },
        [&port] { return port; });
    // The runner stops only after the update returns, so the device answers for the whole
    // transfer.
    runner.Stop();
    return r;
}

Run InMemory(const FirmwareBytes& file, const std::string& name) {
    sim::SimBus bus;
    sim::AddDefaultDevices(bus, 1);
    auto store = std::make_shared<sim::FirmwareStore>();
    sim::InstallFirmwareDownload(bus, store);
    auto wire = std::make_shared<MemoryWire>();
    // The device answers inside each write: the wire hands the written bytes to the bus and takes
    // its reply, so neither a simulator thread nor the kernel is in the time.
    wire->SetResponder([&bus](const Bytes& b) { return bus.Feed(b); });
    CountingPort* port = nullptr;
    Run r = UpdateOnce(
        file, name,
        [&port, wire](const std::string& n) {
            auto p = std::make_unique<CountingPort>(std::make_unique<MemorySerialPort>(wire, 0, n));
            port = p.get();
            return p;
        },
        [&port] { return port; });
    return r;
}

}  // namespace

int main() {
    sim::FirmwareRecipe recipe;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const std::string name = "/bench/" + sim::FirmwareFileNameFor(recipe);

    const Run paced = OverPty(file, name, true);
    // Prescribed time is wire time plus protocol waits; a ratio of 1.05 means the update took 5
    // percent longer than that.
    const double prescribed = paced.wireSeconds + paced.waitSeconds;
    std::printf("256 KB firmware update, device pacing at the line rate (115200 baud while the blocks go):\n");
    std::printf("  result            %s\n", paced.ok ? "ok" : "FAILED");
    std::printf("  measured          %8.3f s\n", paced.seconds);
    std::printf("  bytes on the wire %8.3f s\n", paced.wireSeconds);
    std::printf("  prescribed waits  %8.3f s\n", paced.waitSeconds);
    std::printf("  ratio             %8.3f (goal <= 1.05)\n", paced.seconds / prescribed);

    // The per-exchange figure subtracts the waits and divides the rest by the writes the port
    // counted.
    const Run unpaced = OverPty(file, name, false);
    std::printf("unpaced over a pseudo-terminal: %.3f s (%.3f s of it prescribed waits), %.1f us per exchange\n",
                unpaced.seconds, unpaced.waitSeconds,
                1e6 * (unpaced.seconds - unpaced.waitSeconds) / static_cast<double>(unpaced.writes));
    const Run pc = InMemory(file, name);
    // The waits are subtracted so that only the PC side's own time remains.
    const double pcOnly = pc.seconds - pc.waitSeconds;
    std::printf("PC side alone (in-memory device, waits not slept): %.3f s for %ld writes, %.1f us per exchange\n",
                pcOnly, pc.writes, 1e6 * pcOnly / static_cast<double>(pc.writes));
    // Exit code 1 when any of the three updates failed.
    return paced.ok && unpaced.ok && pc.ok ? 0 : 1;
}
