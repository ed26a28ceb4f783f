#include "device_session.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

#include <fmt/format.h>

#include "interrupt.h"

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

CliProgress::CliProgress(bool verbose, bool terminal) : verbose_(verbose), terminal_(terminal) {}

void CliProgress::SetLabel(const std::string& text) {
    EndBar();
    label_ = TerminalText(text);
    max_ = 0;
    if (verbose_) std::cerr << label_ << '\n';
}

void CliProgress::SetRange(int max) {
    EndBar();
    max_ = max;
    shownTenth_ = -1;
    start_ = lastDraw_ = std::chrono::steady_clock::now();
}

std::string CliProgress::BarText(const std::string& label, int pos, int max, double seconds) {
    constexpr int kWidth = 30;
    pos = std::clamp(pos, 0, std::max(max, 1));
    const int filled = max > 0 ? static_cast<int>(static_cast<long long>(pos) * kWidth / max) : 0;
    const double rate = seconds > 0 ? pos / seconds : 0;
    std::string text = fmt::format("{} [{}{}] {}/{}  {:.1f}/s", label, std::string(filled, '#'),
                                   std::string(kWidth - filled, '-'), pos, max, rate);
    if (rate > 0 && pos < max) {
        const int left = static_cast<int>((max - pos) / rate);
        text += fmt::format("  {}:{:02} left", left / 60, left % 60);
    }
    return text;
}

void CliProgress::SetPosition(int pos) {
    if (max_ < kLongRange) return;
    const auto now = std::chrono::steady_clock::now();
    const double secs = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        // A redraw at most ten times a second; the last step always.
        if (pos < max_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
        lastDraw_ = now;
        std::cerr << '\r' << BarText(label_, pos, max_, secs) << "\x1b[K" << std::flush;
        drawn_ = true;
        return;
    }
    const int tenth = static_cast<int>(static_cast<long long>(std::clamp(pos, 0, max_)) * 10 / max_);
    if (tenth == shownTenth_) return;
    shownTenth_ = tenth;
    std::cerr << BarText(label_, pos, max_, secs) << '\n';
}

void CliProgress::EndBar() {
    if (drawn_) std::cerr << '\n';
    drawn_ = false;
}

bool DeviceSession::Cancellable(const std::function<bool()>& op) {
    WatchInterrupt();
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            if (Interrupted()) progress_.UserCancel = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const bool ok = op();
    done = true;
    watch.join();
    return ok;
}

DeviceSession::DeviceSession(CliContext& ctx) : ctx_(ctx), dialogs_(ctx), progress_(ctx.verbose, ::isatty(STDERR_FILENO) != 0) {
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
        if (p.text.starts_with("W ")) ++warnings_;
        if (ctx_.verbose || (important && errorsShown() == 0)) std::cerr << TerminalText(p.text) << '\n';
    }
}

void FailedOperation(CliContext& ctx, DeviceSession& s, const char* what) {
    s.Drain();
    if (s.errorsShown() == 0) Fail(ctx, Fmt(kErr9145, ctx.lang(), what), 1);
    ctx.exitCode = 1;
}

}  // namespace qx::cli
