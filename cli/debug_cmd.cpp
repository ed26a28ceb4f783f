// quelix debug: the device's debug output, stamped line by line, with the VEXO bus status of
// the communication window at the end.
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "cli_dialogs.h"
#include "device_session.h"
#include "help_language.h"
#include "interrupt.h"
#include "model/atomic_file.h"
#include "trace/debug_session.h"

namespace qx::cli {

namespace {

// kLineCount goes to stderr after the stream and carries the line count from DebugSession.
constexpr Text kLineCount{"Zeilenanzahl %d", "Number of Lines %d"};
constexpr Text kStatusTitle{"VEXOBus Status", "VEXOBus Status"};
constexpr Text kStatusColumns{"Gerät  1  2  Beschreibung", "Device 1  2  Description"};

// Maps an --options name to a bool member of DebugCheckBoxes, so BoxesOf can switch on an output
// by its name.
struct NamedBox {
    const char* name;
    bool DebugCheckBoxes::*box;
    Text help;
};

// This order is the order of the help list and of BoxNames, which is also the set of names
// --options accepts.
constexpr NamedBox kBoxes[] = {
    {"msg", &DebugCheckBoxes::Msg_Meldung, {"Meldungen", "messages"}},
    {"msg-history", &DebugCheckBoxes::Msg_Dbg, {"Meldungsverlauf", "message history"}},
    {"msg-vexo", &DebugCheckBoxes::Msg_2VEXO, {"Meldungen an den VEXO-Bus", "messages to the VEXO bus"}},
    {"bmz-warn", &DebugCheckBoxes::BMZ_Warn, {"Warnungen der BMZ-Schnittstelle", "panel interface warnings"}},
    {"bmz-info", &DebugCheckBoxes::BMZ_Info, {"Informationen der BMZ-Schnittstelle", "panel interface information"}},
    {"bmz-debug", &DebugCheckBoxes::BMZ_Debug, {"Debug-Ausgaben der BMZ-Schnittstelle", "panel interface debug"}},
    {"ext-warn", &DebugCheckBoxes::Ext_Warn, {"Warnungen von ESPA / Lumaport", "ESPA / Lumaport warnings"}},
    {"ext-info", &DebugCheckBoxes::Ext_Info, {"Informationen von ESPA / Lumaport", "ESPA / Lumaport information"}},
    {"ext-debug", &DebugCheckBoxes::Ext_Debug, {"Debug-Ausgaben von ESPA / Lumaport", "ESPA / Lumaport debug"}},
    {"vexo-warn", &DebugCheckBoxes::Vexo_Warn, {"Warnungen des VEXO-Busses", "VEXO bus warnings"}},
    {"vexo-info", &DebugCheckBoxes::Vexo_Info, {"Informationen des VEXO-Busses", "VEXO bus information"}},
    {"vexo-debug", &DebugCheckBoxes::Vexo_Dbg, {"Debug-Ausgaben des VEXO-Busses", "VEXO bus debug"}},
    {"vexo-data", &DebugCheckBoxes::Vexo_Data, {"VEXO-Kommunikationsfenster (Busstatus)", "VEXO communication window (bus status)"}},
    {"sensor-warn", &DebugCheckBoxes::Sensor_Warn, {"Warnungen der Gerätesensoren", "device sensor warnings"}},
    {"sensor-info", &DebugCheckBoxes::Sensor_Info, {"Informationen der Gerätesensoren", "device sensor information"}},
    {"sensor-debug", &DebugCheckBoxes::Sensor_Debug, {"Debug-Ausgaben der Gerätesensoren", "device sensor debug"}},
    {"intern-warn", &DebugCheckBoxes::Intern_Warn, {"Warnungen zu internen Daten", "internal data warnings"}},
    {"intern-info", &DebugCheckBoxes::Intern_Info, {"Informationen zu internen Daten", "internal data information"}},
    {"intern-debug", &DebugCheckBoxes::Intern_Dbg, {"Debug-Ausgaben zu internen Daten", "internal data debug"}},
};

struct DebugOptions {
    std::vector<std::string> options;
    bool fast = false;
    std::string file;
    int seconds = 0;
};

// Each listed name switches on its matching box; a repeated name simply sets the same box again.
// Names outside kBoxes are rejected by the option check before this runs. --fast sets Speed.
DebugCheckBoxes BoxesOf(const DebugOptions& o) {
    DebugCheckBoxes b;
    for (const auto& name : o.options)
        for (const auto& nb : kBoxes)
            if (name == nb.name) b.*nb.box = true;
    b.Speed = o.fast;
    return b;
}

std::vector<std::string> BoxNames() {
    std::vector<std::string> names;
    for (const auto& nb : kBoxes) names.emplace_back(nb.name);
    return names;
}

std::string BoxHelp(const CliContext& ctx) {
    std::string h = Help(ctx, {"Einzuschaltende Ausgaben (durch Kommas getrennt, Vorgabe msg):", "Output to enable (comma list, default msg):"});
    for (const auto& nb : kBoxes) h += std::string("\n  ") + nb.name + ": " + Help(ctx, nb.help);
    return h;
}

// The caption is right-aligned to five columns under the "Device" heading, so caption "12" prints
// as "   12".
void PrintStatus(const BusStatusModel& status, Lang lang) {
    std::cout << kStatusTitle.in(lang) << '\n' << kStatusColumns.in(lang) << '\n';
    for (const auto& r : status.Rows())
        std::cout << fmt::format("{:>5}  {}  {}  {}", r.caption, r.symbol1, r.symbol2, r.description) << '\n';
}

// Asks before overwriting; a refusal is printed and sets exit code 1 with nothing written. Every
// line gets its own '\n', so a non-empty file ends with a line end and an empty list writes an
// empty file. A failed write goes through Fail with code 1.
void SaveLines(CliContext& ctx, const std::vector<std::string>& lines, const std::string& path) {
    CliDialogs dialogs(ctx);
    std::string refusal;
    if (!MayOverwrite(dialogs, ctx.lang(), {path}, &refusal)) {
        std::cerr << refusal << '\n';
        ctx.exitCode = 1;
        return;
    }
    std::string text;
    for (const auto& l : lines) text += l + '\n';
    std::string error;
    if (!WriteFileAtomically(path, text, &error)) Fail(ctx, CannotWriteText(ctx.lang(), path, error), 1);
}

void Run(CliContext& ctx, DebugOptions o) {
    if (!DeviceSession::NeedPort(ctx)) return;
    // With no --options given, only messages are shown.
    if (o.options.empty()) o.options = {"msg"};
    DeviceSession s(ctx);
    const Lang lang = ctx.lang();
    DebugSettings settings;
    settings.boxes = BoxesOf(o);
    // Read before the settings are moved into DebugSession below, after which `settings` must not
    // be used.
    const bool busStatus = settings.boxes.Vexo_Data;
    // Seconds to milliseconds: 30 gives 30000. The range check caps this at 86400000, one day.
    settings.durationMs = static_cast<std::int64_t>(o.seconds) * 1000;
    // Ctrl-C, seen through Interrupted once WatchInterrupt has run, also ends the stream.
    settings.alsoStop = Interrupted;
    // Each line is printed and flushed at once, so the output shows live while the stream runs.
    DebugSession debug(std::move(settings), [](const std::string& l) { std::cout << l << '\n' << std::flush; });
    WatchInterrupt();
    s.OnLink(debug.Job());
    s.Drain();
    // When End() tests false, the command fails without the line count or the bus status.
    if (!debug.End()) {
        ctx.exitCode = 1;
        return;
    }
    std::cerr << Fmt(kLineCount, lang, debug.MsgCount()) << '\n';
    if (busStatus) PrintStatus(*debug.Status(), lang);
    // A lost line still reports the count and the bus status first, then fails with code 1.
    if (debug.End() == StreamEnd::LineGone) Fail(ctx, LineGoneText(lang, ctx.port), 1);
    if (!o.file.empty()) SaveLines(ctx, debug.Lines(), o.file);
}

CommandRegistration reg(620, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<DebugOptions>();
    CLI::App* cmd = app.add_subcommand("debug", Help(ctx, {"Die Debug-Ausgabe des Geräts zeigen, bis Strg-C oder --seconds sie beendet", "Show the device's debug output until Ctrl-C or --seconds"}));
    cmd->add_option("--options", o->options, BoxHelp(ctx))->delimiter(',')->check(CLI::IsMember(BoxNames()));
    cmd->add_flag("--fast", o->fast, Help(ctx, {"Debug-Ausgabe mit der höchsten Geschwindigkeit des Geräts", "Debug at the device's maximum speed"}));
    cmd->add_option("-o,--output", o->file, Help(ctx, {"Die Zeilen in dieser Textdatei speichern", "Save the lines to this text file"}));
    // Zero to 86400 seconds, at most one day.
    cmd->add_option("--seconds", o->seconds, Help(ctx, {"Nach so vielen Sekunden anhalten", "Stop after this many seconds"}))->check(CLI::Range(0, 86400));
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
