// quelix read-texts / write-texts: the message texts of one device.
#include <iostream>
#include <memory>

#include "device_session.h"
#include "help_language.h"
#include "json_output.h"
#include "model/codepage.h"
#include "model/project_state.h"
#include "model/record_json.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

// Filled in by RunWrite as total, the alarm, fault and disablement counts, blocks, repeats,
// address and port, in that order; the total is the sum of the three counts.
constexpr Text kWritten{"%d Texte geschrieben (Alarm %d, Störung %d, Abschaltung %d), %d Blöcke, %d Wiederholungen, in Gerät %d an %s",
                        "%d texts written (alarm %d, fault %d, disablement %d), %d blocks, %d repeats, to device %d on %s"};
constexpr Text kTextsOf{"die Meldungstexte aus %s", "the message texts of %s"};
constexpr Text kSaved{"%d Texte von Gerät %d gespeichert in %s", "%d texts of device %d saved to %s"};
// Printed on stderr after the shortfall text when an incomplete read is to be saved without
// --partial; the exit code then becomes kExitFailed and no file is written.
constexpr Text kNotSaved{
    "ERR9242 Keine Datei geschrieben: %s enthielte nicht alle Texte des Geräts.\n"
    "Lesen Sie noch einmal, oder speichern Sie mit --partial, was gelesen wurde.",
    "ERR9242 No file written: %s would not hold all texts of the device.\n"
    "Read again, or give --partial to save what was read."};

// The --json form: FatTexte as an array of ToJson rows and SysTexte as key/msg objects, each list
// in the device's order.
nlohmann::json TextsJson(const TDeviceData& d) {
    nlohmann::json j;
    j["FatTexte"] = nlohmann::json::array();
    for (const auto& row : d.FatTexte) j["FatTexte"].push_back(ToJson(row));
    j["SysTexte"] = nlohmann::json::array();
    // The key is held in the device code page and converted to UTF-8 here; the message goes
    // through ToJson.
    for (const auto& s : d.SysTexte) j["SysTexte"].push_back({{"key", Cp1252ToUtf8(s.key)}, {"msg", ToJson(s.msg)}});
    return j;
}

// One line per row: group, detector and the nine texts, separated by tabs.
void PrintRows(const TDeviceData& d) {
    // Each line is joined in CP1252 and converted to UTF-8 once, so the eleven tab-separated
    // columns come out in one write.
    for (const auto& r : d.FatTexte) {
        std::string line = r.sLinie.str() + '\t' + r.sMelder.str();
        for (const str40* t : {&r.AlText1, &r.AlText2, &r.AlText3, &r.StText1, &r.StText2, &r.StText3, &r.AbText1,
                               &r.AbText2, &r.AbText3})
            line += '\t' + t->str();
        std::cout << Cp1252ToUtf8(line) << '\n';
    }
    // The system texts follow all rows, each as key and its two texts, three columns instead of
    // eleven.
    for (const auto& s : d.SysTexte)
        std::cout << Cp1252ToUtf8(s.key + '\t' + s.msg.sText1.str() + '\t' + s.msg.sText2.str()) << '\n';
}

// The device as read, with the defaults of a new device for what a text read does not bring.
bool SaveAsProject(CliContext& ctx, const TDeviceData& read, const std::string& path) {
    // Starts from an empty project so that everything but cfg and FatTexte takes a new device's
    // defaults; the system texts read are not saved.
    ProjectState state;
    AddNewDevice(state);
    // The state was empty, so front() is the device just added.
    TDeviceData& d = *state.devices.front();
    d.cfg = read.cfg;
    d.FatTexte = read.FatTexte;
    // The result of SaveProjectForCli is returned as is; SaveRead prints nothing more on false.
    return SaveProjectForCli(ctx, state, path, {});
}

// An empty `out` means the texts are printed instead of saved; `address` is limited to 0..64 at
// registration.
struct ReadOptions {
    int address = 1;
    std::string out;
    bool partial = false;  // an incomplete read is saved too
};

// An incomplete list saved as a project would, written back, delete the device's other texts: it is
// saved only when asked for, and says so.
void SaveRead(CliContext& ctx, const TDeviceData& dev, const TextReadReport& rep, const ReadOptions& o) {
    // Empty when the read brought every text; anything else is a warning to show.
    const std::string shortfall = IncompleteReadText(rep, ctx.lang());
    if (!shortfall.empty() && !o.partial) {
        std::cerr << TerminalText(shortfall) << '\n' << TerminalText(Fmt(kNotSaved, ctx.lang(), o.out)) << '\n';
        ctx.exitCode = kExitFailed;
        return;
    }
    // A failed save returns with no message of its own here.
    if (!SaveAsProject(ctx, dev, o.out)) return;
    std::cout << TerminalText(Fmt(kSaved, ctx.lang(), rep.read, o.address, o.out)) << '\n';
    // With --partial the file is written and the shortfall still follows on stderr.
    if (!shortfall.empty()) std::cerr << TerminalText(shortfall) << '\n';
}

// The port is checked, the target chosen and the texts read before any output; a failed read
// reports through FailedOperation and prints nothing.
void RunRead(CliContext& ctx, const ReadOptions& o, bool json) {
    if (!DeviceSession::NeedPort(ctx)) return;
    DeviceSession s(ctx);
    if (!s.Target(o.address)) return;
    auto dev = std::make_unique<TDeviceData>();
    TextReadReport rep;
    // A cancel can still return true: what was read before it is kept and rep.cancelled marks it.
    if (!s.Cancellable([&] { return s.runner().ReadTexte(*dev, o.address, &rep); })) {
        FailedOperation(ctx, s, "ReadTexte");
        return;
    }
    s.Drain();
    if (!o.out.empty()) {
        SaveRead(ctx, *dev, rep, o);
        // A refused save of a cancelled read goes on, so the exit code turns from kExitFailed to
        // kExitCancelled; a refused save of an otherwise incomplete read stays failed.
        if (ctx.exitCode == kExitFailed && !rep.cancelled) return;
    } else if (json) {
        PrintJson(TextsJson(*dev));
    } else {
        PrintRows(*dev);
    }
    // What came is handed over, with the warning shown.
    if (rep.cancelled) ctx.exitCode = kExitCancelled;
    else if (!rep.complete() && ctx.exitCode == kExitDone) ctx.exitCode = kExitWarnings;
}

// Loads the project and its device, asks for confirmation, then writes; each step that fails
// returns at once.
void RunWrite(CliContext& ctx, const std::string& project, int device, int address) {
    if (!DeviceSession::NeedPort(ctx)) return;
    ProjectState state;
    if (!LoadProjectForCli(ctx, project, state)) return;
    const TDeviceData* found = DeviceOfProject(ctx, state, device);
    if (!found) return;
    const TDeviceData& dev = *found;
    // -1, the default of --address, means the device's own cVexoAdr; a given 0..64 wins.
    if (address < 0) address = dev.cfg.deviceConf.cVexoAdr;
    if (!ConfirmDeviceAct(ctx, DeviceAct::Write, Fmt(kTextsOf, ctx.lang(), project), address)) return;
    DeviceSession s(ctx);
    if (!s.Target(address)) return;
    TextWriteReport rep;
    // RunCommand needs a document, which is left as it is.
    ProjectDocument untouched;  // the texts go from the loaded project; nothing comes back
    const OutcomeKind kind =
        s.RunCommand(untouched, [&](DeviceCommands&) { return s.runner().WriteTexte(dev, address, &rep); }, "WriteTexte")
            .kind;
    // Any other outcome returns without a summary, the exit code as RunCommand left it.
    if (kind != OutcomeKind::Done && kind != OutcomeKind::DoneWithWarnings) return;
    // count[0], count[1] and count[2] are alarm, fault and disablement, as both summaries show.
    const int total = rep.count[0] + rep.count[1] + rep.count[2];
    // Texts the device shows shorter than the project holds them: written, with the warnings shown.
    if (rep.linesLost() && ctx.exitCode == kExitDone) ctx.exitCode = kExitWarnings;
    if (ctx.json) {
        // The JSON form also carries droppedLines, cutLines and skipped, which the text line
        // leaves out.
        PrintJson({{"written", "texts"}, {"project", project}, {"device", device}, {"address", address},
                   {"texts", total}, {"alarm", rep.count[0]}, {"fault", rep.count[1]}, {"disablement", rep.count[2]},
                   {"blocks", rep.blocks}, {"repeats", rep.nakRepeats}, {"droppedLines", rep.droppedLines},
                   {"cutLines", rep.cutLines}, {"skipped", rep.skipped}});
        return;
    }
    std::cout << Fmt(kWritten, ctx.lang(), total, rep.count[0], rep.count[1], rep.count[2], rep.blocks, rep.nakRepeats,
                     address, ctx.port)
              << '\n';
}

// Both subcommands share one Options object held by a shared_ptr, since the callbacks run after
// this function has returned.
CommandRegistration reg(225, [](CLI::App& app, CliContext& ctx) {
    struct Options {
        std::string project;
        int device = 1, writeAddress = -1;
        ReadOptions read;
    };
    auto o = std::make_shared<Options>();
    auto* read = app.add_subcommand("read-texts", Help(ctx, {"Die Meldungstexte eines Geräts lesen", "Read the message texts of a device"}));
    read->add_option("--address", o->read.address, Help(ctx, kHelpBusAddressDefault1))->check(CLI::Range(0, 64));
    // The flag writes ctx.json directly; RunRead takes it as a parameter.
    auto* json = read->add_flag("--json", ctx.json, Help(ctx, {"FatTexte und SysTexte als JSON ausgeben", "Print FatTexte and SysTexte as JSON"}));
    auto* output = read->add_option("-o,--output", o->read.out, Help(ctx, {"Das Gerät mit seinen Texten als Projektdatei (.qpf) speichern", "Save the device with its texts as a project file (.qpf)"}))->excludes(json);
    // --partial is accepted only together with -o, and -o never with --json.
    read->add_flag("--partial", o->read.partial, Help(ctx, {"Auch ein unvollständig gelesenes Gerät speichern (abgebrochen, oder das Gerät beendete früher)", "Save an incompletely read device too (cancelled, or the device ended early)"}))->needs(output);
    read->callback([&ctx, o] { RunRead(ctx, o->read, ctx.json); });

    auto* write = app.add_subcommand("write-texts", Help(ctx, {"Die Meldungstexte eines Geräts aus einem Projekt schreiben", "Write the message texts of a project's device"}));
    write->add_option("--project", o->project, Help(ctx, kHelpProjectFile))->required();
    write->add_option("--device", o->device, Help(ctx, kHelpDeviceInProject))
        ->required();
    write->add_option("--address", o->writeAddress, Help(ctx, {"Busadresse (Vorgabe: die eigene des Geräts)", "Bus address (default: the device's own)"}))->check(CLI::Range(0, 64));
    AddJsonFlag(write, ctx);
    write->callback([&ctx, o] { RunWrite(ctx, o->project, o->device, o->writeAddress); });
});

}  // namespace

}  // namespace qx::cli
