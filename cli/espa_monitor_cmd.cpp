// quelix espa-monitor: listens on the ESPA output of a device as the paging system (or as a modem
// with --gsm) answers it, prints the data and telegram lines and writes the four daily logs.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

#include "cli_context.h"
#include "cli_dialogs.h"
#include "device_session.h"
#include "help_language.h"
#include "interrupt.h"
#include "link/port_open_text.h"
#include "link/posix_serial_port.h"
#include "model/data_folder.h"
#include "monitor/espa_monitor_session.h"
#include "monitor/espa_monitor_settings.h"

namespace qx::cli {
namespace {

constexpr const char* kMonitorSettingsFile = "Tarnwick.ini";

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
constexpr Text kInfLogs{"INF9286 Protokolle in %s", "INF9286 Logs in %s"};

struct MonitorOptions {
    bool gsm = false;
    bool hex = false;
    bool noLogging = false;
    int seconds = 0;
    std::string baud;
    std::string settingsFile;
};

// The settings file's folder and the folder "LOGESPA" lies in: the data folder unless given.
std::optional<std::string> DataFolder(CliContext& ctx) {
    const auto choice = SettleDataFolder(ProgramFolder(), UserDataFolder());
    if (!choice) {
        Fail(ctx, TerminalText(DataFolderError(ctx.lang(), ProgramFolder(), UserDataFolder())), 2);
        return std::nullopt;
    }
    return choice->folder;
}

// Prints the views: the hex lines on request, an information line (which reaches every view) once,
// and no call for a block refused for its checksum: the device sends it again, and only the repeat that
// is acknowledged is delivered.
class MonitorPrinter : public EspaMonitorSink {
public:
    explicit MonitorPrinter(bool hex) : hex_(hex) {}

    void Line(EspaView view, const std::string& l) override {
        if (view == EspaView::Hex && !hex_) return;
        if (view != lastView_ && l == last_) return;  // the same information line in the next view
        if (view == EspaView::Data) refused_ = l.find(kRefusedBlock) != std::string::npos;
        if (view == EspaView::Telegram && refused_) return;
        std::cout << l << '\n';
        last_ = l;
        lastView_ = view;
    }
    void Status(int, const std::string& text) override { std::cout << text << '\n'; }
    void Error(const std::string& message) override { std::cerr << message << '\n'; }

private:
    static constexpr std::string_view kRefusedBlock = "   CS  ERROR";  // the data line of a block with a wrong BCC

    bool hex_;
    bool refused_ = false;
    std::string last_;
    EspaView lastView_ = EspaView::Hex;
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
    const std::optional<int> rate = EspaMonitorRate(rateText);
    if (!rate) return Fail(ctx, Fmt(kErrRate, lang, rateText), 2);
    const std::optional<LineFraming> framing = settings.Framing();
    if (!framing) return Fail(ctx, Fmt(kErrFraming, lang, settings.databits, settings.parity, settings.stopbits), 2);

    WatchInterrupt();
    EspaMonitorOptions options;
    options.mode = o.gsm ? 2 : settings.geraet;
    options.baudRate = *rate;
    options.framing = *framing;
    options.logging = !o.noLogging;
    options.logFolder = ctx.logDir.empty() ? *dataFolder : ctx.logDir;
    PosixSerialPort port(ctx.port);
    CliDialogs dialogs(ctx);
    MonitorPrinter printer(o.hex);
    EspaMonitorSession session(port, SystemClock::Instance(), dialogs, lang, printer, options);
    const PortOpenResult r = session.Open();
    if (!r.ok()) return Fail(ctx, PortOpenErrorText(r, ctx.port, lang), kExitNoDevice);
    std::cerr << Fmt(kInfListening, lang, options.mode == 1 ? "ESPA" : "GSM", ctx.port, *rate) << '\n';
    std::cerr << Fmt(kInfLogs, lang, (std::filesystem::path(options.logFolder) / "LOGESPA").string()) << '\n';
    if (!ctx.logDir.empty()) {
        std::error_code ec;  // a folder that cannot be made is reported by the first log line
        std::filesystem::create_directories(ctx.logDir, ec);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
    const EspaMonitorEnd how = session.Run({}, [&] {
        return Interrupted() || (o.seconds != 0 && std::chrono::steady_clock::now() >= end);
    });
    std::cout.flush();
    ctx.exitCode = how == EspaMonitorEnd::LineStopped ? 1 : 0;
}

CommandRegistration reg(70, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<MonitorOptions>();
    CLI::App* cmd = app.add_subcommand(
        "espa-monitor", Help(ctx, {"Der ESPA-Ausgabe eines Geräts als Personenrufanlage (oder als GSM-Modem) antworten und den Datenverkehr zeigen", "Answer a device's ESPA output as the paging system (or as a GSM modem) and show the traffic"}));
    cmd->add_flag("--gsm", o->gsm, Help(ctx, {"Als GSM-Modem statt als Personenrufanlage antworten", "Answer as a GSM modem instead of the paging system"}));
    cmd->add_option("--seconds", o->seconds, Help(ctx, {"Nach so vielen Sekunden anhalten (Vorgabe: bei Strg-C)", "Stop after this many seconds (default: at Ctrl-C)"}))
        ->check(CLI::Range(0, 86400 * 365));
    cmd->add_option("--baud", o->baud, Help(ctx, {"Baudrate der Leitung (Vorgabe: aus den Einstellungen des Monitors, 2400)", "Line speed (default: from the monitor's settings, 2400)"}));
    cmd->add_option("--settings", o->settingsFile, Help(ctx, {"Die Einstellungsdatei des Monitors (Vorgabe: Tarnwick.ini im Datenordner)", "The monitor's settings file (default: Tarnwick.ini in the data folder)"}));
    cmd->add_flag("--hex", o->hex, Help(ctx, {"Auch die Hex-Zeilen ausgeben", "Print the hex lines too"}));
    cmd->add_flag("--no-logging", o->noLogging, Help(ctx, {"Nur die Rohbytes (GSM) und die Informationszeilen in die Protokolldateien schreiben", "Write only the raw bytes (GSM) and information lines to the logs"}));
    cmd->callback([&ctx, o] { RunMonitor(ctx, *o); });
});

}  // namespace
}  // namespace qx::cli
