#include "device_session.h"

#include <iostream>

#include "link/interface_settings.h"
#include "link/posix_serial_port.h"
#include "link/transfer_log.h"
#include "model/app_settings.h"

namespace qx::cli {

namespace {
constexpr Text kErrNoPort{"ERR9144 Keine Schnittstelle angegeben: --port PFAD angeben (quelix ports listet sie).",
                          "ERR9144 No port given: add --port PATH (quelix ports lists them)."};
constexpr Text kErr9145{"ERR9145 %s ist fehlgeschlagen. Verbindung und Adresse prüfen, mit -v wiederholen.",
                        "ERR9145 %s failed. Check the connection and the address, then retry with -v."};
}  // namespace

void CliProgress::SetLabel(const std::string& text) {
    if (verbose_) std::cerr << TerminalText(text) << '\n';
}

DeviceSession::DeviceSession(CliContext& ctx) : ctx_(ctx), dialogs_(ctx), progress_(ctx.verbose) {
    lctx_.lang = ctx.lang();
    auto link = std::make_unique<DeviceLink>(
        [](const std::string& name) { return std::make_unique<PosixSerialPort>(name); }, lctx_, post_, dialogs_);
    if (!ctx.logDir.empty()) link->Log().SetSink(MakeTransferLogFile(ctx.logDir, ctx.port));
    link->SetPortName(ctx.port);
    link->MyLog("DBG5000 ==================================== QuelixPro Schnittstelle >" + ctx.port + "< ");
    worker_ = std::make_unique<LinkWorker>(std::move(link), lctx_, post_);
    runner_ = std::make_unique<OperationRunner>(*worker_, progress_, frontEnd_, dialogs_);
}

DeviceSession::~DeviceSession() {
    runner_.reset();
    worker_.reset();
    Drain();
}

namespace {
// The port the configuration program was last set to, when its settings file names one.
std::string PortOfSettings() {
    const std::string path = SettingsFileInUse();
    SettingsFile file;
    if (path.empty() || !file.Load(path) || !file.HasKey(kInterfaceSection, "ComPort")) return {};
    return LoadInterfaceSettings(file).ComPort;
}
}  // namespace

bool DeviceSession::NeedPort(CliContext& ctx, bool fromSettings) {
    if (ctx.port.empty() && fromSettings) ctx.port = PortOfSettings();
    if (!ctx.port.empty()) return true;
    Fail(ctx, kErrNoPort.in(ctx.lang()), 2);
    return false;
}

void DeviceSession::Target(int address) {
    lctx_.TargetDevAdr = address;
    OnLink([](TransferEnv& env, std::stop_token) { env.link.EvaluatePortState(); });
}

void DeviceSession::Drain() {
    for (const auto& p : post_.TakeAll()) {
        if (p.kind != PostKind::LogLine) continue;
        // Warnings and errors always, the rest with -v.
        const bool important = p.text.starts_with("W ") || p.text.starts_with("E ");
        if (ctx_.verbose || (important && errorsShown() == 0)) std::cerr << TerminalText(p.text) << '\n';
    }
}

void FailedOperation(CliContext& ctx, DeviceSession& s, const char* what) {
    s.Drain();
    if (s.errorsShown() == 0) Fail(ctx, Fmt(kErr9145, ctx.lang(), what), 1);
    ctx.exitCode = 1;
}

}  // namespace qx::cli
