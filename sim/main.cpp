// quelix-sim: simulated Quelix devices on a pseudo-terminal.
#include <csignal>
#include <iostream>
#include <poll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <memory>
#include <sstream>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "espa_peer_main.h"
#include "firmware_device.h"
#include "firmware_maker.h"
#include "pty_link.h"
#include "sim_links.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "text_memory.h"

namespace {
// Self-pipe: the signal handler only writes a byte to the write end, and main waits on the read
// end.
int g_signalPipe[2] = {-1, -1};
void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}
}  // namespace

// The --device-log file, as `quelix-sim --help` shows it.
constexpr const char* kDeviceLogHelp = R"(--device-log FILE: one JSON object, every key optional; texts UTF-8.
  "messages": pending messages, each {"address" (bus address, default 1), "group", "detector",
              "status" (one letter, default "A"), "text1", "text2", "text3", "source" (0..255),
              "vexo" (VEXO status 0..255)}
  "events":   system events, each {"address" (default 1), "index" (0..255),
              "time" (device seconds 0..4294967295), "text"}
  "clockOffset": {"ADDRESS": seconds the device clock runs ahead (negative: behind)}
Example:
  {"messages": [{"address": 1, "group": "12", "detector": "4", "status": "A",
                 "text1": "Brandmelder", "text2": "Halle Nord"}],
   "events": [{"address": 1, "index": 3, "time": 1700000000, "text": "Netzausfall"}],
   "clockOffset": {"1": -30}}
While it runs, the simulator announces its port in $XDG_RUNTIME_DIR/quelix-sim/ for `quelix ports --all`.)";

// Parses the options, then either runs a subcommand and returns its exit code, or builds the bus
// and serves the pseudo-terminal until SIGINT or SIGTERM. Exit code 2 means setup failed; 1 means
// the run ended but a dump could not be written.
int main(int argc, char** argv) {
    using namespace qx::sim;
    CLI::App app{"quelix-sim - simulated Quelix devices on a pseudo-terminal"};
    std::string link, project, dump, logFile, deviceLog;
    int connected = 0, devices = 1;
    bool pace = false;
    Faults faults;
    app.add_option("--link", link, "Create a symlink to the pseudo-terminal at this path");
    app.add_option("--project", project, "The devices of this project file form the bus");
    // Counts only when no --project is given.
    app.add_option("--devices", devices, "Number of default devices when no project is given")->check(CLI::Range(1, 32));
    app.add_option("--connected", connected, "Bus address of the device at the port (default: the first)");
    app.add_option("--dump", dump, "On exit write the devices back to this project file");
    std::string dumpTexts;
    app.add_option("--dump-texts", dumpTexts,
                   "On exit write the text memory of every device written to PREFIX<address>.bin");
    app.add_flag("--pace", pace, "Deliver every byte as slowly as the line rate would");
    // Each share is checked to lie in 0..1; the --pc-* ones act on the PC's frames, the others on
    // the device's answers.
    app.add_option("--drop", faults.drop, "Share of answers lost (0..1)")->check(CLI::Range(0.0, 1.0));
    app.add_option("--nak", faults.nak, "Share of commands answered by NAK (0..1)")->check(CLI::Range(0.0, 1.0));
    app.add_option("--corrupt", faults.corrupt, "Share of answers with a flipped byte (0..1)")->check(CLI::Range(0.0, 1.0));
    app.add_option("--delay", faults.delayMs, "Delay before every answer in ms")->check(CLI::Range(0, 60000));
    app.add_option("--seed", faults.seed, "Seed of the fault generator");
    app.add_option("--pc-drop", faults.pcDrop, "Share of the PC's frames lost on the way: the device stays silent (0..1)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--pc-corrupt", faults.pcCorrupt,
                   "Share of the PC's frames with a flipped byte: the device NAKs them (0..1)")
        ->check(CLI::Range(0.0, 1.0));
    // One flag serves both the text and the firmware store.
    bool commitBlocks = false;
    app.add_flag("--commit-blocks", commitBlocks,
                 "Text and firmware writes go into the device's memory block by block as they arrive (the old "
                 "contents are erased when the write starts), so a cut-off write leaves them half written");
    app.add_option("--log", logFile, "Write every frame to this file");
    std::string traceKind = "auto", build;
    bool powerUp = false, oldDebug = false;
    app.add_option("--trace-kind", traceKind,
                   "What a trace carries: auto (by the interface traced), default, espa, gsm, esser, flex or redbus")
        ->check(CLI::IsMember({"auto", "default", "espa", "gsm", "esser", "flex", "redbus"}));
    app.add_flag("--power-up", powerUp,
                 "The device at the port prints its start-up text with its ID at 115200 baud until the first command");
    app.add_flag("--old-debug-firmware", oldDebug, "Debug output only for the older one-byte debug start");
    app.add_option("--build", build, "Firmware build stamp of every device, e.g. 240115.1200");
    app.add_option("--device-log", deviceLog,
                   "JSON file with pending messages, system events and clock offsets to seed the devices with "
                   "(format below)");
    app.footer(kDeviceLogHelp);
    std::string firmwareFile, firmwareDump, cpuName = "rx63n";
    bool bootLoader = false;
    app.add_option("--firmware", firmwareFile, "Firmware file the device at the port runs (its vector table may carry the ID code)");
    app.add_flag("--boot-loader", bootLoader, "The device at the port starts in boot mode (its firmware does not run)");
    app.add_option("--cpu", cpuName, "Processor of the device at the port: rx63n or rx63nf")
        ->check(CLI::IsMember({"rx63n", "rx63nf"}));
    app.add_option("--dump-firmware", firmwareDump,
                   "On exit write the flash memory in the layout of a 256 KB firmware file with standard parameters");
    // Collects the make-firmware options; each default stands where its option is not given.
    FirmwareRecipe recipe;
    std::string makeOut, makeSize = "256";
    CLI::App* make = app.add_subcommand("make-firmware", "Write a synthetic firmware file for tests and demonstrations");
    make->add_option("-o,--output", makeOut, "Folder of the file (its name follows the identity and build)")->required();
    make->add_option("--size", makeSize, "Image size in KB: 192 or 256")->check(CLI::IsMember({"192", "256"}));
    make->add_flag("--params", recipe.stdParams, "Append the 2048 bytes of standard parameters");
    make->add_option("--identity", recipe.identity, "Firmware string, e.g. BOSC_B400_QDSP_12b01");
    make->add_option("--build", recipe.build, "Build date yyMMdd");
    make->add_option("--version", recipe.version, "Four digits of the header version");
    make->add_option("--seed", recipe.seed, "Seed of the code bytes");
    bool makeId = false;
    make->add_flag("--id-code", makeId, "Put the ID code of System/BootIdCode.txt into the vector table");
    EspaPeerProgramOptions peerOptions;
    const CLI::App* peerCommand = AddEspaPeerCommand(app, peerOptions);
    // CLI11_PARSE returns from main on --help or on bad options.
    CLI11_PARSE(app, argc, argv);
    // Subcommands return before any bus is built, so the device options have no effect on them.
    if (peerCommand->parsed()) return RunEspaPeer(peerOptions);
    if (make->parsed()) {
        // The size check allows only 192 or 256, so anything but 256 means 192 KB.
        recipe.image256K = makeSize == "256";
        return MakeFirmwareCommand(recipe, makeId, makeOut);
    }

    SimBus bus;
    std::string error;
    if (!project.empty()) {
        if (!LoadBusFromProject(bus, project, &error)) {
            std::cerr << "quelix-sim: " << error << '\n';
            return 2;
        }
    } else {
        AddDefaultDevices(bus, devices);
    }
    if (bus.devices().empty()) {
        std::cerr << "quelix-sim: the bus has no devices\n";
        return 2;
    }
    // 0, meaning no --connected, picks the first device; a given address must name a device on the
    // bus.
    bus.SetConnected(connected ? connected : bus.devices().front().address);
    if (!bus.Find(bus.connected())) {
        std::cerr << "quelix-sim: no device with address " << connected << " on the bus\n";
        return 2;
    }

    // The option check limits traceKind to the listed names; the dereference relies on each of
    // them having a kind.
    bus.SetTraceKind(*TraceKindOfName(traceKind));
    bus.SetOldDebugFirmware(oldDebug);
    if (!build.empty()) {
        // An empty text marks a stamp that could not be read.
        const std::string text = BuildTextOfStamp(build);
        if (text.empty()) {
            std::cerr << "quelix-sim: --build wants yymmdd.hhmm, e.g. 240115.1200\n";
            return 2;
        }
        for (auto& d : bus.devices()) d.buildText = text;
    }
    if (powerUp) bus.PowerUp();
    InstallBlockHandlers(bus);
    auto texts = std::make_shared<TextMemoryStore>();
    texts->commitEachBlock = commitBlocks;
    InstallTextHandlers(bus, texts);
    // rx63n is the only other name the check admits.
    auto firmware = std::make_shared<FirmwareStore>(cpuName == "rx63nf" ? qx::boot::Cpu::RX63NF : qx::boot::Cpu::RX63N);
    if (!firmwareFile.empty()) {
        qx::FirmwareBytes bytes;
        if (!qx::ReadFileBytes(firmwareFile, bytes)) {
            std::cerr << "quelix-sim: cannot read " << firmwareFile << '\n';
            return 2;
        }
        // The starting firmware is loaded into flash before the download and the boot loader are
        // installed.
        firmware->memory.LoadFirmware(qx::ParseFirmwareFile(bytes));
    }
    // Must be set before InstallBootLoader, whose loader reads it once, in its constructor.
    firmware->bootStartActive = bootLoader;
    firmware->commitEachBlock = commitBlocks;
    InstallFirmwareDownload(bus, firmware);
    InstallBootLoader(bus, firmware);
    auto logs = std::make_shared<DeviceLogStore>();
    InstallDeviceLogHandlers(bus, logs);
    if (!deviceLog.empty()) {
        std::ifstream in(deviceLog, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A missing or unreadable file fails the stream; an empty error then selects the generic
        // message.
        if (!in || !SeedDeviceLog(*logs, text.str(), &error)) {
            std::cerr << "quelix-sim: " << deviceLog << ": " << (error.empty() ? "cannot read the file" : error) << '\n';
            return 2;
        }
    }

    // Anything thrown while setting up or serving the port ends with exit code 2.
    try {
        PtyLink pty;
        if (!link.empty() && !pty.LinkAt(link, &error)) {
            std::cerr << "quelix-sim: " << error << '\n';
            return 2;
        }
        SimRunner runner(bus, pty, faults, pace);
        if (!logFile.empty() && !runner.LogFramesTo(logFile)) {
            std::cerr << "quelix-sim: cannot write " << logFile << '\n';
            return 2;
        }
        // The pipe exists before the handlers go in, so a signal always has a descriptor to write
        // to.
        if (::pipe(g_signalPipe) != 0) return 2;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        runner.Start();
        // The printed path is the symlink when one was asked for, else the pseudo-terminal;
        // callers can read it from the first line of output.
        const std::string port = link.empty() ? pty.slavePath() : link;
        // Stays in scope for the whole run, up to the end of the try block.
        const SimLinkAnnouncement announced(
            {port, static_cast<int>(bus.devices().size()), static_cast<long>(::getpid())});
        std::cout << port << std::endl;
        pollfd p{g_signalPipe[0], POLLIN, 0};
        // Blocks until a byte arrives on the pipe; a -1 from poll, as when a signal interrupts it,
        // just loops.
        while (::poll(&p, 1, -1) < 0) {}
        // Stopped before the dumps, so they see the final state of flash, text memory and bus.
        runner.Stop();
        // A failed dump returns at once, so the dumps after it are not written.
        if (!firmwareDump.empty() && !WriteFirmwareDump(firmware->memory, firmwareDump)) {
            std::cerr << "quelix-sim: cannot write " << firmwareDump << '\n';
            return 1;
        }
        if (!dumpTexts.empty() && !DumpTextMemory(*texts, dumpTexts, &error)) {
            std::cerr << "quelix-sim: " << error << '\n';
            return 1;
        }
        if (!dump.empty() && !DumpBusToProject(bus, dump, &error)) {
            std::cerr << "quelix-sim: " << error << '\n';
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "quelix-sim: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
