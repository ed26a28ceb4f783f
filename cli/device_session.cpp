/*
 * Wraps one connection to the bus for a single command. DeviceSession builds the link, its worker
 * and the operation runner, collects posted log lines, and turns failures into messages and exit
 * codes. On a terminal, WaitStatus runs a background ticker fed by the link log's echo; it shows
 * how long the current frame has waited and how often it was re-sent. CliProgress draws progress
 * bars for long ranges and clears the wait line before drawing. A command calls NeedPort, then
 * Target, then either RunCommand or its own operation followed by Drain, and FailedOperation
 * reports failures the same way in both cases.
 */
#include "device_session.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

#include <fmt/format.h>

#include "interrupt.h"
#include "terminal_output.h"
#include "trace/trace_text.h"

#include "link/interface_settings.h"
#include "link/port_open_text.h"
#include "link/posix_serial_port.h"
#include "link/transfer_log.h"
#include "model/app_settings.h"

namespace qx::cli {

namespace {
constexpr Text kErrNoPort{"ERR9144 Keine Schnittstelle angegeben: --port PFAD angeben (quelix ports listet sie).",
                          "ERR9144 No port given: add --port PATH (quelix ports lists them)."};
constexpr Text kErr9145{"ERR9145 Der Befehl wurde nicht ausgeführt. Verbindung und Adresse prüfen, mit -v wiederholen.",
                        "ERR9145 The command did not complete. Check the connection and the address, then retry with -v."};
constexpr Text kWaiting{"%s: warte auf Antwort von Gerät %d, %d s, %d Wiederholungen (Strg-C bricht ab)",
                        "%s: waiting for device %d to answer, %d s, %d re-sends (Ctrl-C cancels)"};
constexpr Text kWaitingFor{"Gerät", "Device"};

// The frame of a transfer log line "==> LABEL > HEX<": what identifies a re-send of the same frame.
std::string_view FrameOf(std::string_view line) {
    // Keeps everything from " > " on, so "==> A > 01<" and "==> B > 01<" give the same frame; a
    // line without " > " is returned whole.
    const auto at = line.find(" > ");
    return at == std::string_view::npos ? line : line.substr(at);
}
}  // namespace

WaitStatus::WaitStatus(const LinkContext& link, Lang lang)
    : link_(link), lang_(lang), label_(kWaitingFor.in(lang)), ticker_([this] { Tick(); }) {}

WaitStatus::~WaitStatus() {
    {
        // stop_ is set under the lock before the notify, so Tick cannot miss it, and the line is
        // cleared before the thread is joined.
        std::lock_guard lock(mu_);
        stop_ = true;
        ClearLocked();
    }
    cv_.notify_all();
    ticker_.join();
}

std::string WaitStatus::Text(const std::string& label, int address, int seconds, int resends, Lang lang) {
    return Fmt(kWaiting, lang, label, address, seconds, resends);
}

void WaitStatus::OnLogLine(const std::string& line) {
    std::lock_guard lock(mu_);
    // A reply ends the wait and resets the re-send count.
    if (line.starts_with("<== ")) {
        waiting_ = false;
        resends_ = 0;
        lastFrame_.clear();
        ClearLocked();
    } else if (line.starts_with("==> ") && line.find(" > ") != std::string::npos) {
        const std::string_view frame = FrameOf(line);
        // The same frame sent while waiting counts as a re-send, so sending F three times gives 2
        // re-sends. A different frame while waiting keeps both the clock and the count, and the
        // first frame after a reply starts the clock.
        if (waiting_ && frame == lastFrame_) {
            ++resends_;
        } else if (!waiting_) {
            since_ = std::chrono::steady_clock::now();
        }
        lastFrame_ = frame;
        waiting_ = true;
    }
}

void WaitStatus::SetLabel(const std::string& label) {
    std::lock_guard lock(mu_);
    label_ = label.empty() ? kWaitingFor.in(lang_) : label;
}

void WaitStatus::Clear() {
    std::lock_guard lock(mu_);
    ClearLocked();
}

void WaitStatus::ClearLocked() {
    // A carriage return plus erase-to-end-of-line wipes the drawn status; nothing is written when
    // nothing was drawn.
    if (drawn_) RawErr() << "\r\x1b[K" << std::flush;
    drawn_ = false;
}

void WaitStatus::Tick() {
    std::unique_lock lock(mu_);
    // Wakes every 250 ms until stop_ is set; the lock is held while drawing, so log lines and
    // Clear wait for the draw to finish.
    while (!cv_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_; })) {
        const auto waited = std::chrono::steady_clock::now() - since_;
        // Nothing is shown until kShowAfter has passed since the wait began.
        if (!waiting_ || waited < kShowAfter) continue;
        const int secs = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(waited).count());
        RawErr() << '\r' << ReadableLines(Text(label_, link_.TargetDevAdr.load(), secs, resends_, lang_)) << "\x1b[K" << std::flush;
        drawn_ = true;
    }
}

CliProgress::CliProgress(bool verbose, bool terminal, WaitStatus* status)
    : verbose_(verbose), terminal_(terminal), status_(status) {}

void CliProgress::SetLabel(const std::string& text) {
    EndBar();
    label_ = TerminalText(text);
    if (status_) status_->SetLabel(label_);
    // A max_ of 0 turns position updates off until SetRange is called.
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
    // For example, pos 15 of 60 after 5 s fills 15*30/60 = 7 marks at 3.0/s, and the 45 steps left
    // at 3/s give "0:15 left". A max of 0 shows an empty bar.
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
    // Ranges shorter than kLongRange get no bar.
    if (max_ < kLongRange) return;
    const auto now = std::chrono::steady_clock::now();
    const double secs = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        // A redraw at most ten times a second; the last step always.
        if (pos < max_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
        lastDraw_ = now;
        if (status_) status_->Clear();
        RawErr() << '\r' << ReadableLines(BarText(label_, pos, max_, secs)) << "\x1b[K" << std::flush;
        drawn_ = true;
        return;
    }
    // Without a terminal, a line is written each time another tenth is reached: with max 200, pos
    // 45 gives tenth 2.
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
    // A second interrupt quits at once with the cancelled text.
    WatchInterrupt();
    QuitOnSecondInterrupt(CancelledText(ctx_.lang()));
    std::atomic<bool> done{false};
    // The watcher polls every 50 ms and turns the first interrupt into UserCancel, which the
    // operation sees through progress_; the locals it captures live until the join.
    std::thread watch([&] {
        while (!done) {
            if (Interrupted() && !progress_.UserCancel) {
                progress_.UserCancel = true;
                if (status_) status_->Clear();
                std::cerr << CancellingText(ctx_.lang()) << std::endl;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const bool ok = op();
    done = true;
    watch.join();
    // Any interrupt marks the context cancelled, but the cancelled text is printed only when the
    // operation also failed.
    if (Interrupted()) {
        ctx_.cancelled = true;
        if (!ok) {
            Drain();
            std::cerr << CancelledText(ctx_.lang()) << '\n';
        }
    }
    return ok;
}

namespace {
bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }
}  // namespace

DeviceSession::DeviceSession(CliContext& ctx)
    : ctx_(ctx),
      dialogs_(ctx),
      status_(StderrIsTerminal() ? std::make_unique<WaitStatus>(lctx_, ctx.lang()) : nullptr),
      progress_(ctx.verbose, StderrIsTerminal(), status_.get()) {
    lctx_.lang = ctx.lang();
    dialogs_.WatchAddress(&lctx_.TargetDevAdr, &lctx_.ConnectedDevAdr);
    auto link = std::make_unique<DeviceLink>(
        [](const std::string& name) { return std::make_unique<PosixSerialPort>(name); }, lctx_, post_, dialogs_);
    // With a log folder set, every transfer line also goes to a file.
    if (!ctx.logDir.empty()) link->Log().SetSink(MakeTransferLogFile(ctx.logDir, ctx.port));
    if (status_) link->Log().SetEcho([status = status_.get()](const std::string& line) { status->OnLogLine(line); });
    link->SetPortName(ctx.port);
    link->MyLog("DBG5000 ==================================== QuelixPro Schnittstelle >" + ctx.port + "< ");
    // The worker takes ownership of the link, and the runner is built on the worker.
    worker_ = std::make_unique<LinkWorker>(std::move(link), lctx_, post_);
    runner_ = std::make_unique<OperationRunner>(*worker_, progress_, frontEnd_, dialogs_);
}

DeviceSession::~DeviceSession() {
    // Jobs, runner and worker are freed first, in that order; the final Drain then reports what
    // they posted, with no status left to clear.
    jobs_.reset();
    runner_.reset();
    worker_.reset();
    status_.reset();
    Drain();
}

namespace {
// The port the configuration program was last set to, when its settings file names one.
std::string PortOfSettings() {
    const std::string path = SettingsFileInUse();
    SettingsFile file;
    // Returns empty when no settings file is in use, when it fails to load, or when it names no
    // ComPort.
    if (path.empty() || !file.Load(path) || !file.HasKey(kInterfaceSection, "ComPort")) return {};
    return LoadInterfaceSettings(file).ComPort;
}
}  // namespace

bool DeviceSession::NeedPort(CliContext& ctx, bool fromSettings) {
    // The settings fill only a missing --port, and only when the caller asks for it.
    if (ctx.port.empty() && fromSettings) ctx.port = PortOfSettings();
    if (!ctx.port.empty()) return true;
    Fail(ctx, kErrNoPort.in(ctx.lang()), 2);
    return false;
}

bool DeviceSession::Target(int address) {
    lctx_.TargetDevAdr = address;
    TPortState state = tPrtUnknown;
    // The port state is read on the link thread; it stays unknown if that job does not run.
    OnLink([&state](TransferEnv& env, std::stop_token) {
        env.link.EvaluatePortState();
        state = env.link.actPortState();
    });
    if (state == tPrtNotExist) {
        Drain();
        Fail(ctx_, PortOpenErrorText({PortOpenError::NotFound, {}, {}}, ctx_.port, ctx_.lang()), kExitNoDevice);
        return false;
    }
    if (ctx_.failure == Outcome::NoDevice) {  // the port would not open; the dialogs said why
        Drain();
        ctx_.exitCode = kExitNoDevice;
        return false;
    }
    // Only a device that answered tells how many there are.
    const int count = lctx_.DevicesOnBus;
    // For example, with 4 devices on the bus, address 6 fails as not on the bus unless UseAddress0
    // is set; a count of 0 skips the check.
    if (state == tPrtConnected && count > 0 && address > count && !lctx_.UseAddress0) {
        Drain();
        Fail(ctx_, NotOnBusText(address, count, ctx_.lang()), kExitNoDevice);
        return false;
    }
    return true;
}

void DeviceSession::Drain() {
    if (status_) status_->Clear();
    for (const auto& p : post_.TakeAll()) {
        if (p.kind != PostKind::LogLine) continue;
        // Only log lines count: "W " marks a warning and "E " an error, and warnings are counted
        // even when they are not shown.
        const bool warning = p.text.starts_with("W "), error = p.text.starts_with("E ");
        if (warning) ++warnings_;
        if (ctx_.verbose) {
            std::cerr << TerminalText(p.text) << '\n';
        } else if ((warning || error) && errorsShown() == 0) {
            // Warnings and errors always, in plain words; the rest with -v.
            const std::string text = p.text.substr(2);
            // The two-character prefix is dropped before the message is put in plain words.
            std::cerr << PlainCoreMessage(text, false, {dialogs_.Address(), ctx_.port, ctx_.lang()}).text << '\n';
        }
    }
}

DeviceCommandJobs& DeviceSession::jobs() {
    // Built on first use, after the runner exists.
    if (!jobs_) jobs_ = std::make_unique<DeviceCommandJobs>(DeviceCommandJobs::Seams{*runner_, lctx_, dialogs_, post_});
    return *jobs_;
}

CommandOutcome DeviceSession::RunCommand(ProjectDocument& doc, const DeviceCommandJobs::Body& body, const char* what) {
    CommandOutcome outcome;
    Cancellable([&] {
        outcome = jobs().Run(doc, body);
        // For Cancellable, the job counts as successful when it ends done, with or without
        // warnings.
        return outcome.kind == OutcomeKind::Done || outcome.kind == OutcomeKind::DoneWithWarnings;
    });
    Drain();
    // Warning lines the transfers posted below the command count as its warnings too.
    if (outcome.kind == OutcomeKind::Done && warnings_ > 0) outcome.kind = OutcomeKind::DoneWithWarnings;
    ctx_.outcome = outcome;
    // A cancel that did not come from an interrupt is reported as a failure, because Cancellable
    // reported the interrupted ones already.
    if (outcome.kind == OutcomeKind::Failed || (outcome.kind == OutcomeKind::Cancelled && !ctx_.cancelled))
        FailedOperation(ctx_, *this, what);
    if (!outcome.summary.empty()) std::cerr << TerminalText(outcome.summary) << '\n';
    return outcome;
}

void FailedOperation(CliContext& ctx, DeviceSession& s, const char* what) {
    s.Drain();
    if (ctx.refused) return;  // the refusal said why
    if (s.declined()) {
        std::cerr << DeclinedText(ctx.lang()) << '\n';
    } else if (s.errorsShown() == 0 && !ctx.cancelled) {
        Fail(ctx, kErr9145.in(ctx.lang()), kExitFailed);
        if (ctx.verbose) std::cerr << "(" << what << ")\n";
    }
    // The failed exit code is set whatever was printed, except after a refusal.
    ctx.exitCode = kExitFailed;
}

}  // namespace qx::cli
