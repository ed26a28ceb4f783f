// quelix ports / connect / info / reboot / contrast: the link's commands on one serial port.
#include <iostream>
#include <memory>

#include "cli_context.h"
#include "identity_output.h"
#include "device_session.h"
#include "link/device_link.h"
#include "link/port_list.h"
#include "link/posix_serial_port.h"
#include "model/codepage.h"
#include "model/firmware_string.h"
#include "model/app_services.h"
#include "model/system_catalogue.h"

namespace qx::cli {

namespace {

void RunPorts(CliContext&) {
    for (const auto& p : ListSerialPorts()) {
        std::cout << p.path << '\t' << (p.byIdPath.empty() ? "-" : p.byIdPath) << '\t'
                  << (p.description.empty() ? "-" : p.description) << '\t'
                  << (p.accessible ? "accessible" : "no access (group " + OwningGroup(p.path) + ")") << '\n';
    }
}

void RunConnect(CliContext& ctx) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession cl(ctx);
    TCmdResult r = CmdError;
    cl.OnLink([&r](TransferEnv& env, std::stop_token) {
        env.link.EvaluatePortState();
        r = env.link.MakeConnection(nullptr, true);
        env.link.clearQuelix("connect");
        env.link.CloseConnectionOk();
    });
    if (r != CmdAck) {
        ctx.exitCode = 1;
        return;
    }
    std::cout << "ConnectedDevAdr: " << cl.context().ConnectedDevAdr << '\n'
              << "DevicesOnBus: " << cl.context().DevicesOnBus << '\n';
}


void RunInfo(CliContext& ctx, int address) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession cl(ctx);
    SilentDialogs quiet;
    const auto cat = AppServices::ForThisProgram().Catalogue(quiet, ctx.lang());
    const Lang lang = ctx.lang();
    cl.context().TargetDevAdr = address;
    TDevCfg cfg;
    bool ok = false;
    cl.OnLink([&](TransferEnv& env, std::stop_token) {
        env.link.SetFirmwareDecoder([cat, lang](TDevInfoRec& i) {
            const std::string fw = i.szFirmware.str();
            DecodeFirmwareString(i, fw, *cat, lang);
        });
        env.link.EvaluatePortState();
        ok = env.link.ReadDeviceInfo(cfg, address, nullptr);
        env.link.CloseConnectionOk();
        if (!ok && cl.errorsShown() == 0) env.link.ShowComError(CmdTimeout, "READ_DevInfo");
    });
    if (!ok) {
        ctx.exitCode = 1;
        return;
    }
    PrintIdentity(cfg.deviceInfo, IdentityFields::FromDevice);
}

void RunReboot(CliContext& ctx, int address) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession cl(ctx);
    cl.context().TargetDevAdr = address;
    cl.OnLink([&](TransferEnv& env, std::stop_token) {
        if (!env.link.WriteRebootDevice(address, nullptr)) ctx.exitCode = 1;
    });
}

void RunContrast(CliContext& ctx, int address) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession cl(ctx);
    cl.context().TargetDevAdr = address;
    cl.OnLink([address](TransferEnv& env, std::stop_token) { env.link.DisplayContrastStandard(address); });
}

CommandRegistration reg(200, [](CLI::App& app, CliContext& ctx) {
    app.add_subcommand("ports", "List the serial ports: path, stable name, adapter, whether you may open it")
        ->callback([&ctx] { RunPorts(ctx); });
    app.add_subcommand("connect", "Connect to the device at the port: its address and the number of devices on the bus")
        ->callback([&ctx] { RunConnect(ctx); });
    auto address = std::make_shared<int>(0);
    auto* info = app.add_subcommand("info", "Read and decode the device information");
    info->add_option("--address", *address, "Bus address (0 = the device at the port)")->check(CLI::Range(0, 64));
    info->callback([&ctx, address] { RunInfo(ctx, *address); });
    auto* reboot = app.add_subcommand("reboot", "Reboot a device");
    reboot->add_option("--address", *address, "Bus address")->required()->check(CLI::Range(0, 64));
    reboot->callback([&ctx, address] { RunReboot(ctx, *address); });
    auto* contrast = app.add_subcommand("contrast", "Set the display contrast of a device to its standard value");
    contrast->add_option("--address", *address, "Bus address")->required()->check(CLI::Range(0, 64));
    contrast->callback([&ctx, address] { RunContrast(ctx, *address); });
});

}  // namespace

}  // namespace qx::cli
