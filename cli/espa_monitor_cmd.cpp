// quelix espa-monitor: listens on the ESPA output of a device as the paging system (or as a modem
// with --gsm) answers it, prints the data and telegram lines and writes the four daily logs.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include "cli_context.h"
#include "cli_dialogs.h"
#include "device_session.h"
#include "interrupt.h"
#include "link/port_open_text.h"
#include "link/posix_serial_port.h"
#include "model/data_folder.h"
#include "monitor/espa_line.h"
#include "monitor/espa_log_files.h"
#include "monitor/espa_monitor_settings.h"

namespace qx::cli {
namespace {

constexpr const char* kMonitorSettingsFile = "Tarnwick.ini";
constexpr int kStartFrameRate = 19200;
constexpr int kStartFrameWaitMs = 500;
constexpr int kReadStepMs = 100;
// A command frame with the letter T and no address, sent before listening.
constexpr std::string_view kStartFrame{"\x02\x03T\x03T", 5};
constexpr int kRates[] = {600, 1200, 2400, 4800, 9600, 19200, 38400, 57600};

constexpr Text kErrRate{"ERR9201 Die Baudrate %s ist nicht erlaubt. Eine von 600, 1200, 2400, 4800, 9600, 19200, 38400, "
                        "57600 wählen.",
                        "ERR9201 The baud rate %s is not allowed. Choose one of 600, 1200, 2400, 4800, 9600, 19200, "
                        "38400, 57600."};
constexpr Text kErrFraming{
    "ERR9202 Die Schnittstellenparameter %s %s %s der Einstellungen sind ungültig. Datenbits 7 oder 8, Parität None, "
    "Even oder Odd und Stoppbits 1 oder 2 einstellen.",
    "ERR9202 The port parameters %s %s %s of the settings are not valid. Set data bits 7 or 8, parity None, Even or "
    "Odd, and stop bits 1 or 2."};
constexpr Text kInfListening{"INF9203 Monitor %s auf %s, %d Baud; Ende mit Strg-C",
                             "INF9203 Monitor %s on %s, %d baud; Ctrl-C ends"};

struct MonitorOptions {
    bool gsm = false;
    bool hex = false;
    bool noLogging = false;
    int seconds = 0;
    std::string baud;
    std::string settingsFile;
};

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::optional<int> RateOf(const std::string& text) {
    for (int r : kRates)
        if (text == std::to_string(r)) return r;
    return std::nullopt;
}

// The settings file's folder and the folder "LOGESPA" lies in: the data folder unless given.
std::optional<std::string> DataFolder(CliContext& ctx) {
    const auto choice = SettleDataFolder(ProgramFolder(), UserDataFolder());
    if (!choice) {
        Fail(ctx, TerminalText(DataFolderError(ctx.lang(), ProgramFolder(), UserDataFolder())), 2);
        return std::nullopt;
    }
    return choice->folder;
}

// Tells the device to mirror its ESPA line here: the frame at the command rate, then the port is
// closed and left alone for a moment.
bool SendStartFrame(PosixSerialPort& port, CliContext& ctx) {
    port.SetBaudRate(kStartFrameRate);
    port.SetFraming(LineFraming{});
    const PortOpenResult r = port.Open();
    if (!r.ok()) {
        Fail(ctx, PortOpenErrorText(r, port.Name(), ctx.lang()), 2);
        return false;
    }
    port.Write(reinterpret_cast<const std::uint8_t*>(kStartFrame.data()), kStartFrame.size());
    Sleep(kStartFrameWaitMs);
    port.Close();
    Sleep(kStartFrameWaitMs);
    return true;
}

class MonitorRun {
public:
    MonitorRun(const CliContext& ctx, const MonitorOptions& o, PosixSerialPort& port, const std::string& logFolder)
        : o_(o), port_(port), dialogs_(ctx), logs_(logFolder, SystemClock::Instance(), ctx.lang()),
          line_(SystemClock::Instance(), dialogs_, ctx.lang(), MakeIo(), MakeViews(), &logs_) {
        logs_.onError = [this](const std::string& m) {
            if (logErrors_.insert(m).second) std::cerr << m << '\n';
        };
    }

    int Run(int mode) {
        line_.SetMode(mode);
        line_.SetPortName(port_.Name());
        line_.logging = !o_.noLogging;
        line_.Start();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(o_.seconds);
        std::string pending;
        std::uint8_t buf[1024];
        while (line_.Listening() && !Interrupted() && (o_.seconds == 0 || std::chrono::steady_clock::now() < end)) {
            const int n = port_.Read(buf, sizeof buf, kReadStepMs);
            if (n < 0) {
                line_.PortFailed();
                break;
            }
            pending.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
            pending.erase(0, line_.OnReceive(pending));
            line_.Poll();
        }
        const bool stoppedItself = !line_.Listening();
        if (line_.Listening()) line_.Stop();
        std::cout.flush();
        return stoppedItself ? 1 : 0;
    }

private:
    EspaLine::Io MakeIo() {
        EspaLine::Io io;
        io.send = [this](std::string_view b) { port_.Write(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()); };
        io.wait = [](int ms) { Sleep(ms); };
        bool cts = false;
        // A line without modem lines (a pseudo-terminal) has no status to show, which is no fault.
        if (port_.GetCts(cts) != ModemLineResult::NotSupported) {
            io.readCts = [this]() -> std::optional<bool> {
                bool on = false;
                if (port_.GetCts(on) != ModemLineResult::Ok) return std::nullopt;
                return on;
            };
        }
        return io;
    }

    EspaLine::Views MakeViews() {
        EspaLine::Views v;
        if (o_.hex) v.hex = [](const std::string& l) { std::cout << l << '\n'; };
        v.data = [this](const std::string& l) {
            std::cout << l << '\n';
            lastData_ = l;
        };
        // An information line reaches every view; it is printed once.
        v.telegram = [this](const std::string& l) {
            if (l != lastData_) std::cout << l << '\n';
        };
        v.status = [](int, const std::string& text) { std::cout << text << '\n'; };
        return v;
    }

    const MonitorOptions& o_;
    PosixSerialPort& port_;
    CliDialogs dialogs_;
    EspaLogFiles logs_;
    EspaLine line_;
    std::string lastData_;
    std::set<std::string> logErrors_;
};

void RunMonitor(CliContext& ctx, const MonitorOptions& o) {
    const Lang lang = ctx.lang();
    std::optional<std::string> dataFolder;
    if (o.settingsFile.empty() || ctx.logDir.empty()) {
        dataFolder = DataFolder(ctx);
        if (!dataFolder) return;
    }
    SettingsFile ini;
    ini.Load(o.settingsFile.empty() ? PathNoCase(*dataFolder, kMonitorSettingsFile) : o.settingsFile);
    const EspaMonitorSettings settings = EspaMonitorSettings::Load(ini);

    if (ctx.port.empty() && settings.comPort.find('/') != std::string::npos) ctx.port = settings.comPort;
    if (!DeviceSession::NeedPort(ctx, false)) return;  // the device's port is not the ESPA line
    const std::string rateText = o.baud.empty() ? settings.baudrate : o.baud;
    const std::optional<int> rate = RateOf(rateText);
    if (!rate) return Fail(ctx, Fmt(kErrRate, lang, rateText), 2);
    const std::optional<LineFraming> framing = settings.Framing();
    if (!framing) return Fail(ctx, Fmt(kErrFraming, lang, settings.databits, settings.parity, settings.stopbits), 2);
    const int mode = o.gsm ? 2 : settings.geraet;

    WatchInterrupt();
    PosixSerialPort port(ctx.port);
    if (!SendStartFrame(port, ctx)) return;
    port.SetBaudRate(*rate);
    port.SetFraming(*framing);  // a closed port takes any valid framing; Open() applies it
    const PortOpenResult r = port.Open();
    if (!r.ok()) return Fail(ctx, PortOpenErrorText(r, ctx.port, lang), 2);
    port.SetDtr(true);
    port.SetRts(true);
    std::cerr << Fmt(kInfListening, lang, mode == 1 ? "ESPA" : "GSM", ctx.port, *rate) << '\n';
    if (!ctx.logDir.empty()) {
        std::error_code ec;  // a folder that cannot be made is reported by the first log line
        std::filesystem::create_directories(ctx.logDir, ec);
    }
    MonitorRun run(ctx, o, port, ctx.logDir.empty() ? *dataFolder : ctx.logDir);
    ctx.exitCode = run.Run(mode);
    port.Close();
}

CommandRegistration reg(70, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<MonitorOptions>();
    CLI::App* cmd = app.add_subcommand(
        "espa-monitor", "Answer a device's ESPA output as the paging system (or as a GSM modem) and show the traffic");
    cmd->add_flag("--gsm", o->gsm, "Answer as a GSM modem instead of the paging system");
    cmd->add_option("--seconds", o->seconds, "Stop after this many seconds (default: at Ctrl-C)")
        ->check(CLI::Range(0, 86400 * 365));
    cmd->add_option("--baud", o->baud, "Line speed (default: from the monitor's settings, 2400)");
    cmd->add_option("--settings", o->settingsFile, "The monitor's settings file (default: Tarnwick.ini in the data folder)");
    cmd->add_flag("--hex", o->hex, "Print the hex lines too");
    cmd->add_flag("--no-logging", o->noLogging, "Write only the raw bytes (GSM) and information lines to the logs");
    cmd->callback([&ctx, o] { RunMonitor(ctx, *o); });
});

}  // namespace
}  // namespace qx::cli
