// quelix read-device / read-bus / read-project / write-device / write-project / bus-check / restart:
// the device commands of the configuration program on the command line.
#include <iostream>
#include <memory>

#include "commands/device_commands.h"
#include "device_session.h"
#include "help_language.h"
#include "json_output.h"
#include "model/app_services.h"
#include "model/bus_configuration.h"
#include "model/codepage.h"
#include "model/project_backups.h"
#include "model/project_file_names.h"
#include "model/record_json.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

// Runs the device commands from the command line. Each handler checks for a port and builds a
// CommandRun, whose DeviceSession drives one DeviceCommands job against its ProjectDocument; the
// handler then saves, prints or reports the result. Reads either seed the document with a
// one-device record at the wanted address or start empty, and writes first load a project file
// through LoadInto. A job's success is judged from the context's final exit code, so a job that
// ends with warnings still counts as done. bus-check is the one command that needs no port and
// works on the file alone.
constexpr Text kBusLine{"Adresse %d: %s \"%s\"  ID %s  Firmware %s", "Address %d: %s \"%s\"  ID %s  firmware %s"};
constexpr Text kBusOk{"INF9179 Buskonfiguration in Ordnung: %d Geräte", "INF9179 Bus configuration fine: %d devices"};
constexpr Text kBackupSaved{"INF9178 Stand des Busses gesichert: %s", "INF9178 State of the bus saved: %s"};
constexpr Text kNothingToWrite{"INF2051 Keine Änderungen: es wird nichts geschrieben",
                               "INF2051 No changes: nothing is written"};

// One device command: the session and the project it works on.
struct CommandRun {
    // Members are initialised in declaration order, so the session is built from the context
    // first; the document stays empty until a handler resets it or loads a file into it.
    explicit CommandRun(CliContext& c) : ctx(c), session(c) {}
    // Runs as one job; true when the command ends done (with or without warnings), as its exit code says.
    bool Do(const DeviceCommandJobs::Body& body, const char* what) {
        // RunCommand records the outcome in the context and sets the exit code there, so the
        // result is read back through FinalExitCode rather than from the returned outcome.
        session.RunCommand(doc, body, what);
        const int code = ctx.FinalExitCode();
        return code == kExitDone || code == kExitWarnings;
    }
    CliContext& ctx;
    DeviceSession session;
    ProjectDocument doc;
};

// Saves a fresh state that holds only the project record and copies of the devices, so nothing
// else of the document's state reaches the file; no caller here uses the returned flag.
bool SaveDevices(CliContext& ctx, const ProjectDocument& doc, const std::string& out) {
    ProjectState state;
    state.project = doc.state().project;
    state.devices = CopyDevices(doc.state().devices);
    return SaveProjectForCli(ctx, state, out, {});
}

void PrintBus(CliContext& ctx, const DeviceList& bus) {
    // In JSON mode the rows gather into one array printed after the loop, so an empty bus prints
    // an empty array; in text mode an empty bus prints nothing.
    nlohmann::json j = nlohmann::json::array();
    for (const auto& d : bus) {
        const auto& info = d->cfg.deviceInfo;
        if (ctx.json)
            j.push_back({{"address", int{d->cfg.deviceConf.cVexoAdr}}, {"ShortDevice", Cp1252ToUtf8(info.ShortDevice)},
                         {"DeviceName", Cp1252ToUtf8(info.DeviceName)}, {"DeviceId", Cp1252ToUtf8(info.DeviceId)},
                         {"szFirmware", Cp1252ToUtf8(info.szFirmware)}});
        else
            std::cout << Cp1252ToUtf8(Fmt(kBusLine, ctx.lang(), int{d->cfg.deviceConf.cVexoAdr}, info.ShortDevice.str(),
                                          info.DeviceName.str(), info.DeviceId.str(), info.szFirmware.str()))
                      << '\n';
    }
    if (ctx.json) PrintJson(j);
}

// What a write sent (or with --dry-run would send): block by block, with the changed fields.
nlohmann::json PlanJson(const ProjectWritePlan& plan, Lang lang) {
    // Nests devices, then their blocks, then each block's changed fields; block names follow the
    // chosen language.
    nlohmann::json devices = nlohmann::json::array();
    for (const auto& d : plan.devices) {
        nlohmann::json blocks = nlohmann::json::array();
        for (const auto& b : d.blocks) {
            nlohmann::json changes = nlohmann::json::array();
            // Secret fields show the masked value on both sides, so neither the old nor the new
            // value is printed.
            for (const auto& c : b.changes)
                changes.push_back({{"field", c.field}, {"from", c.secret ? kMaskedSecret : c.confA},
                                   {"to", c.secret ? kMaskedSecret : c.confB}});
            blocks.push_back({{"block", BlockName(b.block, lang)}, {"changes", changes}});
        }
        // restart carries configChanged, which marks the devices whose configuration the write
        // changes.
        devices.push_back({{"address", d.address}, {"name", d.name}, {"restart", d.configChanged}, {"blocks", blocks}});
    }
    return {{"projectInfo", plan.projectInfo}, {"devices", devices}, {"missingOnBus", plan.missingOnBus}};
}

void RunReadDevice(CliContext& ctx, int address, const std::string& out) {
    if (!DeviceSession::NeedPort(ctx)) return;
    CommandRun run(ctx);
    // A negative address means no --address was given: the target becomes 0 and the document stays
    // empty.
    if (!run.session.Target(address < 0 ? 0 : address)) return;
    if (address >= 0) {
        // A record at the asked address makes the read go there; without one the device on the cable answers.
        ProjectState state;
        AddNewDevice(state);
        state.devices.front()->cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(address);
        run.doc.Reset(std::move(state), {});
        // UseAddress0 is set only for an explicit 0; a missing --address leaves it as it was.
        run.session.context().UseAddress0 = address == 0;
    }
    // The file is written only when the exit code says done or done with warnings.
    if (run.Do([](DeviceCommands& c) { return c.ReadDevice(); }, "ReadDevice")) SaveDevices(ctx, run.doc, out);
}

void RunReadBus(CliContext& ctx, const std::string& out, bool project, bool texts) {
    if (!DeviceSession::NeedPort(ctx)) return;
    CommandRun run(ctx);
    // Both read-bus and read-project target address 0 and take their devices from the bus itself.
    if (!run.session.Target(0)) return;
    const bool ok = run.Do(
        [project, texts](DeviceCommands& c) {
            // read-bus only reads the bus list; read-project must succeed before any texts are
            // read, and a failed text read fails the whole job.
            if (!project) return c.ReadBus();
            if (!c.ReadProject()) return false;
            // Texts come only from the device on the cable.
            return !texts || c.ReadTextsOfConnected();
        },
        project ? "ReadProject" : "ReadBus");
    if (!ok) return;
    // For read-bus the bus list is printed and, only with -o, copied into the document's devices,
    // which SaveDevices writes; read-project saves the devices as the job left them.
    if (!project) {
        PrintBus(ctx, run.doc.bus());
        if (out.empty()) return;
        run.doc.SetDevices(CopyDevices(run.doc.bus()), 0);
    }
    // -o is required for read-project, so on that path out is never empty.
    if (!out.empty()) SaveDevices(ctx, run.doc, out);
}

// Loads the project into the run; the active device is `device` (from 1), if given.
bool LoadInto(CliContext& ctx, CommandRun& run, const std::string& path, int device) {
    ProjectState state;
    if (!LoadProjectForCli(ctx, path, state)) return false;
    // DeviceOfProject rejects a number the project does not hold before any index is derived from
    // it.
    if (device > 0 && !DeviceOfProject(ctx, state, device)) return false;
    // device counts from 1, so --device 3 makes index 2 active; without a device the first one is
    // active, or -1 when the project has none.
    SetActiveDevice(state, device > 0 ? device - 1 : (state.devices.empty() ? -1 : 0));
    run.doc.Reset(std::move(state), path);
    return true;
}

void RunWriteDevice(CliContext& ctx, const std::string& path, int device, bool dryRun) {
    // A dry run needs no port, because the plan is made before Target is ever called.
    if (!dryRun && !DeviceSession::NeedPort(ctx)) return;
    CommandRun run(ctx);
    if (!LoadInto(ctx, run, path, device)) return;
    // A separate DeviceCommands over the same document and session seams computes the plan; the
    // same plan goes into the JSON report after a real write.
    const ProjectWritePlan plan = DeviceCommands(run.doc, {run.session.runner(), run.session.context(),
                                                           run.session.dialogs(), run.session.post()})
                                      .PlanDeviceWrite();
    if (dryRun) {
        if (ctx.json) PrintJson({{"dryRun", true}, {"plan", PlanJson(plan, ctx.lang())}});
        else std::cout << TerminalText(DescribePlan(plan, ctx.lang()));
        return;
    }
    if (!run.session.Target(0)) return;
    const bool ok = run.Do([](DeviceCommands& c) { return c.WriteDevice(); }, "WriteDevice");
    if (ok && ctx.json) PrintJson({{"written", "device"}, {"project", path}, {"device", device}, {"plan", PlanJson(plan, ctx.lang())}});
    else if (ok) ReportDeviceAct(ctx, DeviceAct::Write, path, run.session.context().TargetDevAdr);
}

void RunWriteProject(CliContext& ctx, const std::string& path, bool dryRun, const std::string& backupFolder) {
    // Unlike write-device, a dry run here still needs the port, because it reads the bus to find
    // what differs.
    if (!DeviceSession::NeedPort(ctx)) return;
    // The key goes into every bus backup; without a key the command stops before any session
    // opens.
    const auto key = BlueUserKeyForCli(ctx);
    if (!key) return;
    CommandRun run(ctx);
    if (!LoadInto(ctx, run, path, 0)) return;
    const std::string dataFolder = backupFolder.empty() ? AppServices::ForThisProgram().dataFolder() : backupFolder;
    // Named after the bus's project where it has a name, else after the project about to be written.
    const std::string ownName = run.doc.state().project.Prj_Name.str();
    const std::string fallback = ownName.empty() ? ProjectFileStem(path) : ownName;
    // The callback captures locals by reference, and they outlive it because the session holding
    // it lives in run in this same function. When the bus's project has no name, the fallback is
    // the loaded project's name, or else the stem of the project file name.
    run.session.commands().SetBackup([&](const DeviceList& bus, const TProjectRec& info) {
        std::string error;
        const std::string name = info.Prj_Name.str().empty() ? fallback : info.Prj_Name.str();
        const auto saved = SaveBusBackup(dataFolder, name, info, bus, std::chrono::system_clock::now(), ctx.lang(),
                                         &error, *key);
        if (saved) std::cerr << Fmt(kBackupSaved, ctx.lang(), *saved) << '\n';
        // The backup's error text is handed back to WriteProject.
        return error;
    });
    if (!run.session.Target(0)) return;
    ProjectWritePlan plan;
    // The second option is the reverse of --yes.
    const WriteOptions options{dryRun, !ctx.yes};
    // The plan is filled by the job and read only after the job ends done.
    if (!run.Do([&plan, options](DeviceCommands& c) { return c.WriteProject(options, &plan); }, "WriteProject")) return;
    // JSON output always carries the plan, even an empty one; text output takes one of three
    // forms.
    if (ctx.json) PrintJson({{"written", dryRun ? "nothing" : "project"}, {"project", path}, {"dryRun", dryRun},
                             {"plan", PlanJson(plan, ctx.lang())}});
    else if (plan.Empty()) std::cout << kNothingToWrite.in(ctx.lang()) << '\n';
    else if (dryRun) std::cout << TerminalText(Unfolded(WithDetails(DescribePlan(plan, ctx.lang()), DescribePlanFields(plan, ctx.lang()))));
    else ReportDeviceAct(ctx, DeviceAct::WriteBus, path, 0);
}

void RunBusCheck(CliContext& ctx, const std::string& path) {
    // Works on the file alone: no port and no session.
    ProjectState state;
    if (!LoadProjectForCli(ctx, path, state)) return;
    const auto findings = BusConfigurationFindings(state.devices, ctx.lang());
    // Any finding sets exit code 1, in JSON mode as in text.
    if (!findings.empty()) ctx.exitCode = 1;
    if (ctx.json) {
        PrintJson({{"project", path}, {"devices", state.devices.size()}, {"ok", findings.empty()}, {"findings", findings}});
        return;
    }
    // Findings go to stderr and the success line to stdout, so stdout stays empty when there are
    // findings.
    for (const auto& f : findings) std::cerr << f << '\n';
    if (findings.empty()) std::cout << Fmt(kBusOk, ctx.lang(), static_cast<int>(state.devices.size())) << '\n';
}

void RunRestart(CliContext& ctx, int address) {
    // Confirmation comes before a session opens, so a refusal never touches the port.
    if (!DeviceSession::NeedPort(ctx) || !ConfirmDeviceAct(ctx, DeviceAct::Restart, {}, address)) return;
    CommandRun run(ctx);
    ProjectState state;
    // As in read-device, a one-device record at the address directs the restart; here UseAddress0
    // is set before Target checks the address against the device count.
    AddNewDevice(state);
    state.devices.front()->cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(address);
    run.doc.Reset(std::move(state), {});
    run.session.context().UseAddress0 = address == 0;
    if (!run.session.Target(address)) return;
    // The label Reboot names the job in the verbose failure line.
    if (run.Do([](DeviceCommands& c) { return c.RestartDevice(); }, "Reboot")) ReportDeviceAct(ctx, DeviceAct::Restart, {}, address);
}

// All subcommands share one Options object held by shared_ptr, which the callbacks keep alive
// after this lambda returns; ctx is captured by reference and must outlive the app.
CommandRegistration reg(230, [](CLI::App& app, CliContext& ctx) {
    struct Options {
        std::string out, project, dataFolder;
        // An address of -1 stands for a missing --address in read-device; restart makes the option
        // required.
        int address = -1, device = 1;
        bool texts = false, dryRun = false;
    };
    auto o = std::make_shared<Options>();
    auto* readDevice = app.add_subcommand("read-device", Help(ctx, {"Alle Blöcke eines Geräts in eine Projektdatei lesen", "Read every block of one device into a project file"}));
    readDevice->add_option("--address", o->address, Help(ctx, {"Busadresse (Vorgabe: das Gerät am Kabel)", "Bus address (default: the device on the cable)"}))
        ->check(CLI::Range(0, 32));
    readDevice->add_option("-o,--output", o->out, Help(ctx, kHelpProjectToWrite))->required();
    readDevice->callback([&ctx, o] { RunReadDevice(ctx, o->address, o->out); });

    auto* readBus = app.add_subcommand("read-bus", Help(ctx, {"Die Geräte des Busses auflisten, mit allen Blöcken gelesen", "List the devices of the bus, with every block read"}));
    readBus->add_option("-o,--output", o->out, Help(ctx, {"Sie auch als Projektdatei (.qpf) speichern", "Also save them as a project file (.qpf)"}));
    AddJsonFlag(readBus, ctx);
    readBus->callback([&ctx, o] { RunReadBus(ctx, o->out, false, false); });

    auto* readProject = app.add_subcommand("read-project", Help(ctx, {"Das Projekt des Busses lesen: alle Blöcke aller Geräte", "Read the project of the bus: every block of every device"}));
    readProject->add_option("-o,--output", o->out, Help(ctx, kHelpProjectToWrite))->required();
    readProject->add_flag("--texts", o->texts, Help(ctx, {"Auch die Meldungstexte des Geräts am Kabel lesen", "Also read the message texts of the device on the cable"}));
    readProject->callback([&ctx, o] { RunReadBus(ctx, o->out, true, o->texts); });

    auto* writeDevice = app.add_subcommand("write-device", Help(ctx, {"Alle Blöcke eines Geräts aus einem Projekt schreiben", "Write every block of one device of a project"}));
    writeDevice->add_option("--project", o->project, Help(ctx, kHelpProjectFile))->required();
    // --device is required, so its default of 1 is never used.
    writeDevice->add_option("--device", o->device, Help(ctx, kHelpDeviceNumber))
        ->required();
    writeDevice->add_flag("--dry-run", o->dryRun, Help(ctx, {"Nur auflisten, was gesendet würde", "Only list what would be sent"}));
    AddJsonFlag(writeDevice, ctx);
    writeDevice->callback([&ctx, o] { RunWriteDevice(ctx, o->project, o->device, o->dryRun); });

    auto* writeProject = app.add_subcommand(
        "write-project", Help(ctx, {"Schreiben, was vom Bus abweicht, dann die Geräte mit geänderter Konfiguration neu starten", "Write what differs from the bus, then restart the devices whose configuration changed"}));
    writeProject->add_option("--project", o->project, Help(ctx, {"Projektdatei (eine Sicherungsdatei stellt den Bus wieder her)", "Project file (a backup file restores the bus)"}))->required();
    writeProject->add_flag("--dry-run", o->dryRun, Help(ctx, {"Den Bus lesen und auflisten, was gesendet würde, nichts senden", "Read the bus and list what would be sent, send nothing"}));
    // --yes writes straight into the context, where RunWriteProject reads it.
    writeProject->add_flag("--yes", ctx.yes, Help(ctx, {"Ohne Rückfrage schreiben", "Write without asking"}));
    writeProject->add_option("--data-folder", o->dataFolder,
                             Help(ctx, {"Datenordner, in dessen Sicherungsordner der Bus vor dem Schreiben gesichert wird (Vorgabe: der des Programms)", "Data folder whose backups folder receives the bus before the write (default: the program's)"}));
    AddJsonFlag(writeProject, ctx);
    writeProject->callback([&ctx, o] { RunWriteProject(ctx, o->project, o->dryRun, o->dataFolder); });

    auto* busCheck = app.add_subcommand("bus-check", Help(ctx, {"Adressen und Geräteanzahlen eines Projekts prüfen", "Check the addresses and device counts of a project"}));
    busCheck->add_option("--project", o->project, Help(ctx, kHelpProjectFile))->required();
    AddJsonFlag(busCheck, ctx);
    busCheck->callback([&ctx, o] { RunBusCheck(ctx, o->project); });

    auto* restart = app.add_subcommand("restart", Help(ctx, {"Ein Gerät neu starten", "Restart a device"}));
    restart->add_option("--address", o->address, Help(ctx, {"Busadresse (0: das Gerät am Kabel)", "Bus address (0: the device on the cable)"}))
        ->required()
        ->check(CLI::Range(0, 32));
    restart->callback([&ctx, o] { RunRestart(ctx, o->address); });
});

}  // namespace

}  // namespace qx::cli
