// quelix trace record: starts the device's trace, decodes the stream live and saves it as the
// raw .TRC file with its .txt and .hex companions.
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "build_info.h"
#include "cli_dialogs.h"
#include "device_session.h"
#include "help_language.h"
#include "interrupt.h"
#include "model/app_services.h"
#include "model/codepage.h"
#include "trace/trace_session.h"

namespace qx::cli {

namespace {

// The raw, text and hex names, printed on stderr after a successful save.
constexpr Text kSaved{"Gespeichert: %s, %s, %s", "Saved: %s, %s, %s"};

// Empty or negative fields keep the session's defaults: the decoder by panel code and interface,
// the interface's option byte, and an empty base takes ProposedBaseName.
struct RecordOptions {
    std::string decoder;  // empty: by the panel code and the interface
    std::string iface = "bmz";
    int option = -1;  // -1: the interface's option
    std::string base;
    int seconds = 0;
    int address = 0;
    bool hexOnly = false;
    bool textOnly = false;
};

// Prints each line as it comes. The header is held back until the trace runs (or ends without
// lines): a device whose firmware is refused gets no header printed for a trace that never started.
class ConsolePanes : public TraceSink {
public:
    // Keeps a reference to the options, which must outlive the panes.
    explicit ConsolePanes(const RecordOptions& o) : o_(o) {}

    // Held, not printed, until the first line or the end of the trace.
    void HeaderLine(const std::string& line) override { header_.push_back(ReadableCp1252(line)); }
    void Line(std::string_view ascii, std::string_view hex) override {
        PrintHeader();
        if (!o_.hexOnly) std::cout << ReadableCp1252(ascii) << '\n';
        if (!o_.textOnly) std::cout << ReadableCp1252(hex) << '\n';  // the flex analysis carries frame text
        // Flushed per line so a live trace shows each pair as it comes.
        std::cout << std::flush;
    }
    void PrintHeader() {
        for (const auto& l : header_) std::cout << l << '\n';
        // Cleared, so a second call prints nothing; Run calls it once more for a trace that ended
        // without lines.
        header_.clear();
    }

private:
    const RecordOptions& o_;
    std::vector<std::string> header_;
};

// The names are looked up without a test; the accepted names are limited by the IsMember lists at
// registration.
TraceSettings SettingsOf(CliContext& ctx, const RecordOptions& o) {
    TraceSettings t;
    t.iface = *TraceInterfaceOfName(o.iface);
    if (!o.decoder.empty()) t.decoder = *TraceDecoderKindOfName(o.decoder);
    if (o.option >= 0) t.option = static_cast<std::uint8_t>(o.option);
    t.address = o.address;
    // In 64 bits; the limit of 86400 seconds gives 86,400,000 ms, and 0 seconds gives 0.
    t.durationMs = static_cast<std::int64_t>(o.seconds) * 1000;
    t.programVersion = QX_VERSION;
    // SilentDialogs keeps loading the catalogue from asking anything.
    SilentDialogs quiet;
    t.catalogue = AppServices::ForThisProgram().Catalogue(quiet, ctx.lang());
    // Lets the Ctrl-C flag set by WatchInterrupt end the trace too.
    t.alsoStop = Interrupted;
    return t;
}

// All three files are checked before any is written; a refusal prints its reason and sets exit
// code 1 without writing.
void Save(CliContext& ctx, const TraceRecording& rec, const std::filesystem::path& base) {
    const TraceFileNames names = TraceFileNamesOf(base);
    CliDialogs dialogs(ctx);
    std::string refusal;
    if (!MayOverwrite(dialogs, ctx.lang(), {names.raw, names.text, names.hex}, &refusal)) {
        std::cerr << refusal << '\n';
        ctx.exitCode = 1;
        return;
    }
    std::string failed, error;
    // On failure `failed` names the file and `error` the reason, both passed to CannotWriteText.
    if (!SaveTraceRecording(rec, names, &failed, &error)) {
        Fail(ctx, CannotWriteText(ctx.lang(), failed, error), 1);
        return;
    }
    std::cerr << Fmt(kSaved, ctx.lang(), names.raw.string(), names.text.string(), names.hex.string()) << '\n';
}

void Run(CliContext& ctx, const RecordOptions& o) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession s(ctx);
    ConsolePanes panes(o);
    TraceSession trace(SettingsOf(ctx, o), panes);
    // The watch starts only after the session and trace exist, before the job is handed to the
    // link.
    WatchInterrupt();
    s.OnLink(trace.Job());
    s.Drain();
    // Checked before the header is printed, so a refused device shows only the error.
    if (trace.RefusedOldFirmware()) {
        Fail(ctx, TerminalText(TraceOldFirmwareText(ctx.lang())), 1);
        return;
    }
    panes.PrintHeader();
    // An End() of zero value fails with code 1 and saves nothing.
    if (!trace.End()) {
        ctx.exitCode = 1;
        return;
    }
    // A lost line is reported as a failure, yet what was recorded is still saved.
    if (trace.End() == StreamEnd::LineGone) Fail(ctx, LineGoneText(ctx.lang(), ctx.port), 1);
    Save(ctx, trace.Recording(), o.base.empty() ? trace.ProposedBaseName() : o.base);
}

// Registered after decode (600), so the "trace" command that decode added is reused;
// get_subcommand throws when none exists, and then it is created here.
CommandRegistration reg(610, [](CLI::App& app, CliContext& ctx) {
    CLI::App* trace = nullptr;
    try {
        trace = app.get_subcommand("trace");  // with "decode"
    } catch (const CLI::OptionNotFound&) {
        trace = app.add_subcommand("trace", Help(ctx, {"Protokoll-Traces", "Protocol traces"}))->require_subcommand(1);
    }
    auto o = std::make_shared<RecordOptions>();
    CLI::App* cmd = trace->add_subcommand(
        "record", Help(ctx, {"Einen Trace einer Schnittstelle des Geräts aufzeichnen: dekodierte Zeilen live, gespeichert als BASE.TRC, BASE.txt und BASE.hex",
                             "Trace one interface of the device: decoded lines live, saved as BASE.TRC, BASE.txt and BASE.hex"}));
    cmd->add_option("--interface", o->iface, Help(ctx, {"Schnittstelle für den Trace: bmz, vexo, espa, zelvarq oder frontend", "Interface to trace: bmz, vexo, espa, zelvarq or frontend"}))
        ->check(CLI::IsMember({"bmz", "vexo", "espa", "zelvarq", "frontend"}));
    cmd->add_option("--decoder", o->decoder,
                    Help(ctx, {"Decoder: default, espa, esser, flex oder redbus (Vorgabe: nach dem Zentralenkürzel und der Schnittstelle)",
                               "Decoder: default, espa, esser, flex or redbus (default: by the panel code and the interface)"}))
        ->check(CLI::IsMember({"default", "espa", "esser", "flex", "redbus"}));
    cmd->add_option("--option", o->option, Help(ctx, {"Optionsbyte des Trace-Befehls statt dem der Schnittstelle", "Option byte of the trace command instead of the interface's"}))
        ->check(CLI::Range(0, 255));
    cmd->add_option("-o,--output", o->base, Help(ctx, {"Grundname der Dateien (Vorgabe: Gerätebezeichnung und Datum)", "Base name of the files (default: device label and date)"}));
    // 0, the default, sets no time limit; the trace then stops at Ctrl-C.
    cmd->add_option("--seconds", o->seconds, Help(ctx, {"Nach so vielen Sekunden anhalten (Vorgabe: bei Strg-C)", "Stop after this many seconds (default: at Ctrl-C)"}))
        ->check(CLI::Range(0, 86400));
    cmd->add_option("--address", o->address, Help(ctx, {"Busadresse des Geräts, dessen Identität den Trace einleitet", "Bus address whose identity heads the trace"}))->check(CLI::Range(0, 64));
    auto* hexOnly = cmd->add_flag("--hex-only", o->hexOnly, Help(ctx, {"Nur die hexadezimalen Zeilen ausgeben", "Print only the hexadecimal lines"}));
    cmd->add_flag("--text-only", o->textOnly, Help(ctx, {"Nur die lesbaren Zeilen ausgeben", "Print only the readable lines"}))->excludes(hexOnly);
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
