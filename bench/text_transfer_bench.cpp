// Message texts written to and read from the simulated device: 15 550 texts in format 1 and the
// most format 4 holds (8 191), at 115200 baud. With the device pacing every byte at the line rate
// the measured time is set against the time the bytes need on the wire plus the waits the protocol
// prescribes; unpaced over a pseudo-terminal and on an in-memory wire it shows the PC side's cost.
// An argument below 1 scales the number of texts down for a quick run; QX_BENCH_TRACE=1 prints the
// transfer log with the time of each line in ms.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "transfer_measurement.h"
#include "link/device_link.h"
#include "link/memory_serial_port.h"
#include "link/posix_serial_port.h"
#include "link/transfers/text_transfers.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "text_memory.h"

namespace {

using namespace qx;
using Clock = std::chrono::steady_clock;

using bench::CountingPort;
using bench::Run;

TDeviceData Texts(int format, int n) {
    TDeviceData d;
    d.cfg.msgConf.cTxtformat = static_cast<std::uint8_t>(format);
    d.cfg.msgConf.MaxMsg = MaxMsgOfFormat(format);
    d.FatTexte.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& r = d.FatTexte[static_cast<std::size_t>(i)];
        r.sLinie = std::to_string(1 + i / 10);
        r.sMelder = std::to_string(1 + i % 10);
        r.AlText1 = "Text " + std::to_string(i);
        r.AlText2 = "Halle " + std::to_string(i % 50);
        r.AlText3 = "Tor " + std::to_string(i % 7);
    }
    return d;
}

using Transfer = std::function<bool(TextTransfers&, Progress*)>;

// One transfer on a fresh link whose port `makePort` gives; the device's build makes 2-digit detectors.
Run Once(const Transfer& transfer, const std::function<std::unique_ptr<SerialPort>()>& makePort, bool sleep) {
    LinkContext ctx;
    ctx.lang = Lang::En;
    PostQueue post;
    // Every question the transfer asks is answered No.
    SilentDialogs dialogs(DialogAnswer::No);
    CountingPort* port = nullptr;
    // The factory wraps each port it makes in a CountingPort and keeps a pointer to it, from which
    // the wire time and write count are read after the transfer.
    DeviceLink link(
        [&](const std::string&) {
            auto p = std::make_unique<CountingPort>(makePort());
            port = p.get();
            return p;
        },
        ctx, post, dialogs);
    link.Log().SetActive(false);
    // Only whether the variable is set is checked, so any value turns tracing on; each log line
    // prints with the ms since the link was set up, cut to 60 characters.
    if (std::getenv("QX_BENCH_TRACE"))
        link.Log().SetEcho([t0 = Clock::now()](const std::string& l) {
            std::printf("%9.3f %s\n", std::chrono::duration<double>(Clock::now() - t0).count() * 1000, l.substr(0, 60).c_str());
        });
    Run r;
    // With sleep false the waits are only counted, not slept, so an in-memory run measures just
    // the PC side.
    link.SetPause([&r, sleep](int ms) {
        r.waitSeconds += ms / 1000.0;
        if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    link.SetPortName("bench");
    RecordingProgress progress;
    ctx.progress = &progress;
    TextTransfers t(TransferEnv{link, ctx, post, dialogs, SystemClock::Instance()});
    const auto t0 = Clock::now();
    r.ok = transfer(t, &progress);
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.wireSeconds = port->wireSeconds;
    r.writes = port->writes;
    return r;
}

struct Device {
    sim::SimBus bus;
    std::shared_ptr<sim::TextMemoryStore> texts = std::make_shared<sim::TextMemoryStore>();
    // The simulated device starts with the seed's texts and format, so a read has the same texts
    // to return.
    explicit Device(const TDeviceData& seed) {
        sim::AddDefaultDevices(bus, 1);
        bus.devices().front().data.FatTexte = seed.FatTexte;
        bus.devices().front().data.cfg.msgConf.cTxtformat = seed.cfg.msgConf.cTxtformat;
        sim::InstallTextHandlers(bus, texts);
    }
};

Run OverPty(const TDeviceData& seed, const Transfer& transfer, bool pace) {
    Device dev(seed);
    sim::PtyLink pty;
    sim::SimRunner runner(dev.bus, pty, {}, pace);
    runner.Start();
    // Pseudo-terminal runs always sleep the waits, paced or not.
    const Run r = Once(transfer, [path = pty.slavePath()] { return std::make_unique<PosixSerialPort>(path); }, true);
    runner.Stop();
    return r;
}

Run InMemory(const TDeviceData& seed, const Transfer& transfer) {
    Device dev(seed);
    auto wire = std::make_shared<MemoryWire>();
    wire->SetResponder([&dev](const Bytes& b) { return dev.bus.Feed(b); });
    return Once(transfer, [wire] { return std::make_unique<MemorySerialPort>(wire, 0, "MEM"); }, false);
}

void Report(const char* what, const TDeviceData& seed, const Transfer& transfer) {
    const Run paced = OverPty(seed, transfer, true);
    const double prescribed = paced.wireSeconds + paced.waitSeconds;
    std::printf("%s, device pacing at the line rate:\n", what);
    std::printf("  result            %s\n", paced.ok ? "ok" : "FAILED");
    std::printf("  measured          %8.3f s\n", paced.seconds);
    std::printf("  bytes on the wire %8.3f s\n", paced.wireSeconds);
    std::printf("  prescribed waits  %8.3f s\n", paced.waitSeconds);
    std::printf("  ratio             %8.3f (goal <= 1.05)\n", paced.seconds / prescribed);
    const Run unpaced = OverPty(seed, transfer, false);
    std::printf("  unpaced over a pseudo-terminal: %.3f s (%.3f s of it prescribed waits), %.1f us per exchange\n",
                unpaced.seconds, unpaced.waitSeconds,
                1e6 * (unpaced.seconds - unpaced.waitSeconds) / static_cast<double>(unpaced.writes));
    const Run pc = InMemory(seed, transfer);
    // Waits were not slept in this run, so its whole time counts as PC side.
    const double pcOnly = pc.seconds;
    std::printf("  PC side alone (in-memory device, waits not slept): %.3f s for %ld writes, %.1f us per exchange\n",
                pcOnly, pc.writes, 1e6 * pcOnly / static_cast<double>(pc.writes));
}

}  // namespace

int main(int argc, char** argv) {
    // atof gives 0 for a non-number, which, like any value outside 0 to 1, keeps the full count.
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    struct Case {
        int format, texts;
    } cases[] = {{1, 15550}, {4, 8191}};
    for (const auto& c : cases) {
        // A scale of 0.01 gives 155 texts in format 1 and 81 in format 4; the count is never below
        // one.
        const int n = std::max(1, static_cast<int>(c.texts * (scale > 0 && scale < 1 ? scale : 1.0)));
        const TDeviceData d = Texts(c.format, n);
        char what[96];
        std::snprintf(what, sizeof what, "Write %d texts, format %d", n, c.format);
        // Write and read use the same seed, so the read finds the texts the simulator was given.
        Report(what, d, [&d](TextTransfers& t, Progress* p) { return t.WriteTexte(d, 1, p); });
        std::snprintf(what, sizeof what, "Read %d texts, format %d", n, c.format);
        Report(what, d, [](TextTransfers& t, Progress* p) {
            auto back = std::make_unique<TDeviceData>();
            TextReadReport rep;
            // A read counts as ok only when the transfer succeeds and the report says every text
            // came back.
            return t.ReadTexte(*back, 1, p, &rep) && rep.complete();
        });
    }
    // The exit code is 0 even when a transfer failed; failures show only as FAILED in the printed
    // results.
    return 0;
}
