// quelix debug: the device's debug output, stamped line by line, with the VEXO bus status of
// the communication window at the end.
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "cli_dialogs.h"
#include "device_session.h"
#include "interrupt.h"
#include "model/atomic_file.h"
#include "trace/debug_session.h"

namespace qx::cli {

namespace {

constexpr Text kLineCount{"Zeilenanzahl %d", "Number of Lines %d"};
constexpr Text kStatusTitle{"VEXOBus Status", "VEXOBus Status"};
constexpr Text kStatusColumns{"Gerät  1  2  Beschreibung", "Device 1  2  Description"};

struct NamedBox {
    const char* name;
    bool DebugCheckBoxes::*box;
    const char* help;
};

constexpr NamedBox kBoxes[] = {
    {"msg", &DebugCheckBoxes::Msg_Meldung, "messages"},
    {"msg-history", &DebugCheckBoxes::Msg_Dbg, "message history"},
    {"msg-vexo", &DebugCheckBoxes::Msg_2VEXO, "messages to the VEXO bus"},
    {"bmz-warn", &DebugCheckBoxes::BMZ_Warn, "panel interface warnings"},
    {"bmz-info", &DebugCheckBoxes::BMZ_Info, "panel interface information"},
    {"bmz-debug", &DebugCheckBoxes::BMZ_Debug, "panel interface debug"},
    {"ext-warn", &DebugCheckBoxes::Ext_Warn, "ESPA / Lumaport warnings"},
    {"ext-info", &DebugCheckBoxes::Ext_Info, "ESPA / Lumaport information"},
    {"ext-debug", &DebugCheckBoxes::Ext_Debug, "ESPA / Lumaport debug"},
    {"vexo-warn", &DebugCheckBoxes::Vexo_Warn, "VEXO bus warnings"},
    {"vexo-info", &DebugCheckBoxes::Vexo_Info, "VEXO bus information"},
    {"vexo-debug", &DebugCheckBoxes::Vexo_Dbg, "VEXO bus debug"},
    {"vexo-data", &DebugCheckBoxes::Vexo_Data, "VEXO communication window (bus status)"},
    {"sensor-warn", &DebugCheckBoxes::Sensor_Warn, "device sensor warnings"},
    {"sensor-info", &DebugCheckBoxes::Sensor_Info, "device sensor information"},
    {"sensor-debug", &DebugCheckBoxes::Sensor_Debug, "device sensor debug"},
    {"intern-warn", &DebugCheckBoxes::Intern_Warn, "internal data warnings"},
    {"intern-info", &DebugCheckBoxes::Intern_Info, "internal data information"},
    {"intern-debug", &DebugCheckBoxes::Intern_Dbg, "internal data debug"},
};

struct DebugOptions {
    std::vector<std::string> options;
    bool fast = false;
    std::string file;
    int seconds = 0;
};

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

std::string BoxHelp() {
    std::string h = "Output to enable (comma list, default msg):";
    for (const auto& nb : kBoxes) h += std::string("\n  ") + nb.name + ": " + nb.help;
    return h;
}

void PrintStatus(const BusStatusModel& status, Lang lang) {
    std::cout << kStatusTitle.in(lang) << '\n' << kStatusColumns.in(lang) << '\n';
    for (const auto& r : status.Rows())
        std::cout << fmt::format("{:>5}  {}  {}  {}", r.caption, r.symbol1, r.symbol2, r.description) << '\n';
}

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
    if (o.options.empty()) o.options = {"msg"};
    DeviceSession s(ctx);
    const Lang lang = ctx.lang();
    DebugSettings settings;
    settings.boxes = BoxesOf(o);
    const bool busStatus = settings.boxes.Vexo_Data;
    settings.durationMs = static_cast<std::int64_t>(o.seconds) * 1000;
    settings.alsoStop = Interrupted;
    DebugSession debug(std::move(settings), [](const std::string& l) { std::cout << l << '\n' << std::flush; });
    WatchInterrupt();
    s.OnLink(debug.Job());
    s.Drain();
    if (!debug.End()) {
        ctx.exitCode = 1;
        return;
    }
    std::cerr << Fmt(kLineCount, lang, debug.MsgCount()) << '\n';
    if (busStatus) PrintStatus(*debug.Status(), lang);
    if (debug.End() == StreamEnd::LineGone) Fail(ctx, LineGoneText(lang, ctx.port), 1);
    if (!o.file.empty()) SaveLines(ctx, debug.Lines(), o.file);
}

CommandRegistration reg(620, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<DebugOptions>();
    CLI::App* cmd = app.add_subcommand("debug", "Show the device's debug output until Ctrl-C or --seconds");
    cmd->add_option("--options", o->options, BoxHelp())->delimiter(',')->check(CLI::IsMember(BoxNames()));
    cmd->add_flag("--fast", o->fast, "Debug at the device's maximum speed");
    cmd->add_option("-o,--output", o->file, "Save the lines to this text file");
    cmd->add_option("--seconds", o->seconds, "Stop after this many seconds")->check(CLI::Range(0, 86400));
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
