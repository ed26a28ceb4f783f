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
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace {
int g_signalPipe[2] = {-1, -1};
void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}
}  // namespace

int main(int argc, char** argv) {
    using namespace qx::sim;
    CLI::App app{"quelix-sim - simulated Quelix devices on a pseudo-terminal"};
    std::string link, project, dump, logFile, deviceLog;
    int connected = 0, devices = 1;
    bool pace = false;
    Faults faults;
    app.add_option("--link", link, "Create a symlink to the pseudo-terminal at this path");
    app.add_option("--project", project, "The devices of this project file form the bus");
    app.add_option("--devices", devices, "Number of default devices when no project is given")->check(CLI::Range(1, 32));
    app.add_option("--connected", connected, "Bus address of the device at the port (default: the first)");
    app.add_option("--dump", dump, "On exit write the devices back to this project file");
    app.add_flag("--pace", pace, "Deliver every byte as slowly as the line rate would");
    app.add_option("--drop", faults.drop, "Share of answers lost (0..1)")->check(CLI::Range(0.0, 1.0));
    app.add_option("--nak", faults.nak, "Share of commands answered by NAK (0..1)")->check(CLI::Range(0.0, 1.0));
    app.add_option("--corrupt", faults.corrupt, "Share of answers with a flipped byte (0..1)")->check(CLI::Range(0.0, 1.0));
    app.add_option("--delay", faults.delayMs, "Delay before every answer in ms")->check(CLI::Range(0, 60000));
    app.add_option("--seed", faults.seed, "Seed of the fault generator");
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
                   "JSON file with pending messages, system events and clock offsets to seed the devices with");
    EspaPeerProgramOptions peerOptions;
    const CLI::App* peerCommand = AddEspaPeerCommand(app, peerOptions);
    CLI11_PARSE(app, argc, argv);
    if (peerCommand->parsed()) return RunEspaPeer(peerOptions);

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
    bus.SetConnected(connected ? connected : bus.devices().front().address);
    if (!bus.Find(bus.connected())) {
        std::cerr << "quelix-sim: no device with address " << connected << " on the bus\n";
        return 2;
    }

    bus.SetTraceKind(*TraceKindOfName(traceKind));
    bus.SetOldDebugFirmware(oldDebug);
    if (!build.empty()) {
        const std::string text = BuildTextOfStamp(build);
        if (text.empty()) {
            std::cerr << "quelix-sim: --build wants yymmdd.hhmm, e.g. 240115.1200\n";
            return 2;
        }
        for (auto& d : bus.devices()) d.buildText = text;
    }
    if (powerUp) bus.PowerUp();
    InstallBlockHandlers(bus);
    auto logs = std::make_shared<DeviceLogStore>();
    InstallDeviceLogHandlers(bus, logs);
    if (!deviceLog.empty()) {
        std::ifstream in(deviceLog, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || !SeedDeviceLog(*logs, text.str(), &error)) {
            std::cerr << "quelix-sim: " << deviceLog << ": " << (error.empty() ? "cannot read the file" : error) << '\n';
            return 2;
        }
    }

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
        if (::pipe(g_signalPipe) != 0) return 2;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        runner.Start();
        std::cout << (link.empty() ? pty.slavePath() : link) << std::endl;
        pollfd p{g_signalPipe[0], POLLIN, 0};
        while (::poll(&p, 1, -1) < 0) {}
        runner.Stop();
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
