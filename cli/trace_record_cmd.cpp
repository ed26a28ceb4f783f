// quelix trace record: starts the device's trace, decodes the stream live and saves it as the
// raw .TRC file with its .txt and .hex companions.
#include <filesystem>
#include <iostream>
#include <memory>

#include "build_info.h"
#include "cli_dialogs.h"
#include "device_session.h"
#include "interrupt.h"
#include "model/codepage.h"
#include "model/firmware_string.h"
#include "model/app_services.h"
#include "model/system_catalogue.h"
#include "trace/trace_recording.h"

namespace qx::cli {

namespace {

constexpr Text kErrOldFirmware{"ERR3050 Warnung\r\n\r\nQuelixPro TRACE unterstützt keine Firmware \r\n"
                               "vor dem 18.09.2023.\r\nBitte installieren sie eine aktuelle Firmware. ",
                               "ERR3050 Warning\r\n\r\nQuelixPro TRACE does not support firmware \r\n"
                               "earlier than 18.09.2023.\r\nPlease install the latest firmware."};
constexpr Text kSaved{"Gespeichert: %s, %s, %s", "Saved: %s, %s, %s"};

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

// Prints each line as it comes and keeps it for the files.
class LivePanes {
public:
    LivePanes(TraceRecording& rec, const RecordOptions& o) : rec_(rec), o_(o) {}

    void Header(const std::string& line, std::string_view raw = {}) {
        rec_.AddHeaderLine(line, raw);
        std::cout << ReadableCp1252(line) << '\n';
    }
    void Line(std::string_view ascii, std::string_view hex, std::string_view raw) {
        rec_.AddLine(ascii, hex, raw);
        if (ascii.empty() && hex.empty()) return;
        if (!o_.hexOnly) std::cout << ReadableCp1252(ascii) << '\n';
        if (!o_.textOnly) std::cout << ReadableCp1252(hex) << '\n';  // the flex analysis carries frame text
        std::cout << std::flush;
    }

private:
    TraceRecording& rec_;
    const RecordOptions& o_;
};

TDevInfoRec ReadIdentity(CliContext& ctx, DeviceSession& s, int address) {
    SilentDialogs quiet;
    const auto cat = AppServices::ForThisProgram().Catalogue(quiet, ctx.lang());
    const Lang lang = ctx.lang();
    s.Target(address);
    // A failed read leaves the identity empty, which the version check then refuses.
    TDevCfg cfg;
    s.OnLink([&](TransferEnv& env, std::stop_token) {
        env.link.SetFirmwareDecoder(
            [cat, lang](TDevInfoRec& i) { DecodeFirmwareString(i, i.szFirmware.str(), *cat, lang); });
        env.link.ReadDeviceInfo(cfg, address, nullptr);
        env.link.CloseConnectionOk();
    });
    return cfg.deviceInfo;
}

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
    if (!SaveTraceRecording(rec, names, &failed, &error)) {
        Fail(ctx, CannotWriteText(ctx.lang(), failed, error), 1);
        return;
    }
    std::cerr << Fmt(kSaved, ctx.lang(), names.raw.string(), names.text.string(), names.hex.string()) << '\n';
}

void Run(CliContext& ctx, const RecordOptions& o) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession s(ctx);
    const Lang lang = ctx.lang();
    const Clock& clock = SystemClock::Instance();
    const TDevInfoRec info = ReadIdentity(ctx, s, o.address);

    TraceRecording rec;
    LivePanes panes(rec, o);
    const LocalTime start = clock.Local();
    const std::filesystem::path base =
        std::filesystem::path(o.base.empty() ? TraceProposedBaseName(info.szFirmware.str(), start) : o.base);
    for (const auto& l : TraceHeaderLines(info, start, lang, QX_VERSION)) panes.Header(l);
    const bool v2 = SupportsTraceVersion2(info.Build.str());
    panes.Header(TraceVersionLine(v2), TraceVersionTag(v2));
    panes.Header(TraceHyphenLine());
    if (!v2) {
        s.Drain();
        Fail(ctx, TerminalText(kErrOldFirmware.in(lang)), 1);
        return;
    }

    const TraceInterface iface = *TraceInterfaceOfName(o.iface);
    const TraceDecoderKind kind =
        o.decoder.empty() ? TraceDecoderFor(info.ShortBMZ.str(), iface) : *TraceDecoderKindOfName(o.decoder);
    const auto option = static_cast<std::uint8_t>(o.option >= 0 ? o.option : static_cast<int>(iface));

    WatchInterrupt();
    auto decoder = MakeTraceDecoder(kind, clock);
    decoder->onTrEvent = [&panes](std::string_view a, std::string_view h, std::string_view r) { panes.Line(a, h, r); };
    bool started = false;
    StreamEnd end = StreamEnd::Stopped;
    // The whole stream is one job on the link worker: nothing else reaches the port meanwhile.
    s.OnLink([&](TransferEnv& env, std::stop_token stop) {
        env.link.TraceStart(option);
        // Without an acknowledgement the device may still stream: only a port that is not open ends here.
        if (!env.link.Port().IsOpen()) return;
        started = true;
        env.link.Port().PurgeInput();
        StreamPump pump;
        pump.onBytes = [&](std::string_view b) { decoder->OnRxChar(b); };
        pump.onIdle = [&] { decoder->Poll(); };
        pump.stop = [stop] { return Interrupted() || stop.stop_requested(); };
        pump.durationMs = static_cast<std::int64_t>(o.seconds) * 1000;
        end = PumpStream(env.link.Port(), clock, pump);
        env.link.TraceStop();
    });
    if (!started) {
        s.Drain();
        ctx.exitCode = 1;
        return;
    }
    // The last raw bytes belong to the recording even when their line never completed.
    rec.raw.append(decoder->PendingRaw());
    decoder.reset();
    for (const auto& l : TraceEndLines(clock.Local(), lang)) panes.Header(l);
    s.Drain();
    if (end == StreamEnd::LineGone) Fail(ctx, LineGoneText(lang, ctx.port), 1);
    Save(ctx, rec, base);
}

CommandRegistration reg(610, [](CLI::App& app, CliContext& ctx) {
    CLI::App* trace = nullptr;
    try {
        trace = app.get_subcommand("trace");  // with "decode"
    } catch (const CLI::OptionNotFound&) {
        trace = app.add_subcommand("trace", "Protocol traces")->require_subcommand(1);
    }
    auto o = std::make_shared<RecordOptions>();
    CLI::App* cmd = trace->add_subcommand(
        "record", "Trace one interface of the device: decoded lines live, saved as BASE.TRC, BASE.txt and BASE.hex");
    cmd->add_option("--interface", o->iface, "Interface to trace: bmz, vexo, espa, zelvarq or frontend")
        ->check(CLI::IsMember({"bmz", "vexo", "espa", "zelvarq", "frontend"}));
    cmd->add_option("--decoder", o->decoder,
                    "Decoder: default, espa, esser, flex or redbus (default: by the panel code and the interface)")
        ->check(CLI::IsMember({"default", "espa", "esser", "flex", "redbus"}));
    cmd->add_option("--option", o->option, "Option byte of the trace command instead of the interface's")
        ->check(CLI::Range(0, 255));
    cmd->add_option("-o,--output", o->base, "Base name of the files (default: device label and date)");
    cmd->add_option("--seconds", o->seconds, "Stop after this many seconds (default: at Ctrl-C)")
        ->check(CLI::Range(0, 86400));
    cmd->add_option("--address", o->address, "Bus address whose identity heads the trace")->check(CLI::Range(0, 64));
    auto* hexOnly = cmd->add_flag("--hex-only", o->hexOnly, "Print only the hexadecimal lines");
    cmd->add_flag("--text-only", o->textOnly, "Print only the readable lines")->excludes(hexOnly);
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
