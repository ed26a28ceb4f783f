// quelix ports / connect / info / reboot / contrast: the link's commands on one serial port.
#include <iostream>
#include <memory>

#include "cli_context.h"
#include "help_language.h"
#include "identity_output.h"
#include "json_output.h"
#include "device_session.h"
#include "link/announced_links.h"
#include "link/device_link.h"
#include "link/port_list.h"
#include "link/posix_serial_port.h"
#include "model/codepage.h"
#include "model/firmware_string.h"
#include "model/app_services.h"
#include "model/system_catalogue.h"

namespace qx::cli {

namespace {

// The four tab-separated columns match the fields RunPorts prints per row.
constexpr Text kPortsHeader{"PORT\tSTABILER NAME\tADAPTER\tZUGRIFF", "PORT\tSTABLE NAME\tADAPTER\tACCESS"};
constexpr Text kAccessible{"Zugriff erlaubt", "accessible"};
constexpr Text kNoAccess{"kein Zugriff (Gruppe %s)", "no access (group %s)"};
constexpr Text kSimulated{"simuliert", "simulated"};

// access is the display text in the chosen language; accessible and simulated are the raw facts
// used by the JSON output.
struct PortRow {
    std::string path, byId, description, access;
    bool accessible, simulated;
};

// The same list the window's port choice shows.
std::vector<PortRow> PortRows(Lang lang, bool withSimulator) {
    std::vector<PortRow> rows;
    // With --all, ListChoosablePorts also lists running simulators; without it, only the serial
    // ports are listed.
    for (const auto& p : withSimulator ? ListChoosablePorts(lang) : ListSerialPorts()) {
        // A simulated port is checked first, so it always shows "simulated"; an inaccessible port
        // names the group that owns its device path.
        std::string access = p.simulated    ? std::string(kSimulated.in(lang))
                             : p.accessible ? std::string(kAccessible.in(lang))
                                            : Fmt(kNoAccess, lang, OwningGroup(p.path));
        rows.push_back({p.path, p.byIdPath, p.description, std::move(access), p.accessible, p.simulated});
    }
    return rows;
}

void RunPorts(CliContext& ctx, bool all) {
    const auto rows = PortRows(ctx.lang(), all);
    if (ctx.json) {
        nlohmann::json j = nlohmann::json::array();
        // The JSON leaves out the translated access text and keeps the booleans, so its content
        // does not depend on --lang.
        for (const auto& r : rows)
            j.push_back({{"path", r.path}, {"byIdPath", r.byId}, {"description", r.description},
                         {"accessible", r.accessible}, {"simulated", r.simulated}});
        PrintJson(j);
        return;
    }
    std::cout << kPortsHeader.in(ctx.lang()) << '\n';
    // An empty stable name or adapter is shown as "-", so no column of a row is blank.
    const auto dash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    for (const auto& r : rows)
        std::cout << r.path << '\t' << dash(r.byId) << '\t' << dash(r.description) << '\t' << r.access << '\n';
}

void RunConnect(CliContext& ctx) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession cl(ctx);
    TCmdResult r = CmdError;
    // r starts as CmdError and is read after OnLink returns, so the command fails with exit 1
    // unless MakeConnection acknowledged.
    cl.OnLink([&r](TransferEnv& env, std::stop_token) {
        env.link.EvaluatePortState();
        r = env.link.MakeConnection(nullptr, true);
        // clearQuelix and CloseConnectionOk run whether or not the connection succeeded; only r
        // decides the outcome.
        env.link.clearQuelix("connect");
        env.link.CloseConnectionOk();
    });
    if (r != CmdAck) {
        ctx.exitCode = 1;
        return;
    }
    if (ctx.json) {
        // The two fields are read with load() from the session's context, which the link thread
        // filled.
        PrintJson({{"port", ctx.port}, {"ConnectedDevAdr", cl.context().ConnectedDevAdr.load()},
                   {"DevicesOnBus", cl.context().DevicesOnBus.load()}});
        return;
    }
    std::cout << "ConnectedDevAdr: " << cl.context().ConnectedDevAdr << '\n'
              << "DevicesOnBus: " << cl.context().DevicesOnBus << '\n';
}


void RunInfo(CliContext& ctx, int address) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession cl(ctx);
    SilentDialogs quiet;
    // The catalogue is loaded with silent dialogs before any port work, so the firmware decoder
    // below can use it.
    const auto cat = AppServices::ForThisProgram().Catalogue(quiet, ctx.lang());
    const Lang lang = ctx.lang();
    if (!cl.Target(address)) return;
    TDevCfg cfg;
    bool ok = false;
    cl.OnLink([&](TransferEnv& env, std::stop_token) {
        env.link.SetFirmwareDecoder([cat, lang](TDevInfoRec& i) {
            // The firmware string is copied out first because DecodeFirmwareString writes into the
            // same record it reads.
            const std::string fw = i.szFirmware.str();
            DecodeFirmwareString(i, fw, *cat, lang);
        });
        env.link.EvaluatePortState();
        ok = env.link.ReadDeviceInfo(cfg, address, nullptr);
        env.link.CloseConnectionOk();
        // A timeout for READ_DevInfo is reported only when the failure showed no error yet, so a
        // failure is never silent and never reported twice.
        if (!ok && cl.errorsShown() == 0) env.link.ShowComError(CmdTimeout, "READ_DevInfo");
    });
    if (!ok) {
        ctx.exitCode = 1;
        return;
    }
    if (ctx.json)
        PrintJson(IdentityJson(cfg.deviceInfo, IdentityFields::FromDevice));
    else
        PrintIdentity(cfg.deviceInfo, IdentityFields::FromDevice);
}

void RunReboot(CliContext& ctx, int address) {
    // The confirmation comes before the session opens, so answering No touches no port.
    if (!DeviceSession::NeedPort(ctx) || !ConfirmDeviceAct(ctx, DeviceAct::Restart, {}, address)) return;
    DeviceSession cl(ctx);
    if (!cl.Target(address)) return;
    bool ok = false;
    cl.OnLink([&](TransferEnv& env, std::stop_token) { ok = env.link.WriteRebootDevice(address, nullptr); });
    if (!ok) return FailedOperation(ctx, cl, "WriteRebootDevice");
    ReportDeviceAct(ctx, DeviceAct::Restart, {}, address);
}

void RunContrast(CliContext& ctx, int address) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession cl(ctx);
    // The address goes straight into the session's context; unlike info and reboot, Target() is
    // not called here.
    cl.context().TargetDevAdr = address;
    cl.OnLink([address](TransferEnv& env, std::stop_token) { env.link.DisplayContrastStandard(address); });
}

// Registration order 200 places these commands before import (320) in SetupAllCommands.
CommandRegistration reg(200, [](CLI::App& app, CliContext& ctx) {
    // all and address live in shared_ptrs captured by the callbacks, so they outlive this setup
    // lambda. info, reboot and contrast share one address, and main allows at most one subcommand
    // per run.
    auto all = std::make_shared<bool>(false);
    auto* ports = app.add_subcommand("ports", Help(ctx, {"Die seriellen Ports auflisten: Pfad, stabiler Name, Adapter, ob Sie ihn öffnen dürfen", "List the serial ports: path, stable name, adapter, whether you may open it"}));
    ports->add_flag("--all", *all, Help(ctx, {"Auch die Ports laufender Simulatoren (quelix-sim) auflisten", "Also list the ports of running simulators (quelix-sim)"}));
    AddJsonFlag(ports, ctx);
    ports->callback([&ctx, all] { RunPorts(ctx, *all); });
    auto* connect =
        app.add_subcommand("connect", Help(ctx, {"Mit dem Gerät am Port verbinden: seine Adresse und die Zahl der Geräte am Bus", "Connect to the device at the port: its address and the number of devices on the bus"}));
    AddJsonFlag(connect, ctx);
    connect->callback([&ctx] { RunConnect(ctx); });
    auto address = std::make_shared<int>(0);
    auto* info = app.add_subcommand("info", Help(ctx, {"Die Geräteinformation lesen und entschlüsseln", "Read and decode the device information"}));
    // For info, --address defaults to 0, meaning the device at the port; every --address accepts 0
    // to 64.
    info->add_option("--address", *address, Help(ctx, {"Busadresse (0 = das Gerät am Port)", "Bus address (0 = the device at the port)"}))->check(CLI::Range(0, 64));
    AddJsonFlag(info, ctx);
    info->callback([&ctx, address] { RunInfo(ctx, *address); });
    auto* reboot = app.add_subcommand("reboot", Help(ctx, {"Ein Gerät neu booten", "Reboot a device"}));
    reboot->add_option("--address", *address, Help(ctx, kHelpBusAddress))->required()->check(CLI::Range(0, 64));
    reboot->callback([&ctx, address] { RunReboot(ctx, *address); });
    auto* contrast = app.add_subcommand("contrast", Help(ctx, {"Den Displaykontrast eines Geräts auf seinen Standardwert setzen", "Set the display contrast of a device to its standard value"}));
    contrast->add_option("--address", *address, Help(ctx, kHelpBusAddress))->required()->check(CLI::Range(0, 64));
    contrast->callback([&ctx, address] { RunContrast(ctx, *address); });
});

}  // namespace

}  // namespace qx::cli
