// quelix project: show, dump, resave, new and diff project files.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "build_info.h"
#include "cli_dialogs.h"
#include "line_output.h"
#include "model/app_settings.h"
#include "model/catalogue_lookup.h"
#include "model/codepage.h"
#include "model/device_pages.h"
#include "model/device_types.h"
#include "model/firmware_string.h"
#include "model/app_services.h"
#include "model/project_file_names.h"
#include "model/project_file_reader.h"
#include "model/project_loading.h"
#include "model/program_messages.h"
#include "model/project_file_writer.h"
#include "model/project_templates.h"
#include "model/record_json.h"
#include "model/settings_file.h"
#include "model/system_catalogue.h"
#include "help_language.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

// This is the YesNo question that SaveProjectForCli asks before replacing an existing file; %s is
// the target path.
constexpr Text kOverwrite{"Datei %s existiert bereits\r\n\r\nÜberschreiben ?", "File %s already exists\r\n\r\nOverwrite?"};
// This text is used when the answer to kOverwrite is anything but Yes; SaveProjectForCli then
// fails with exit code 2 and writes nothing.
constexpr Text kNotOverwritten{"ERR1066 Datei %s wurde nicht überschrieben\r\nMit --yes wird sie ersetzt",
                               "ERR1066 File %s was not overwritten\r\nUse --yes to replace it"};
// This is the header that Show prints: seven %s fields from the project record and the creating
// version, each converted to UTF-8, then the device count.
constexpr Text kProjectLine{"Projekt: %s  Nr.: %s\nKunde: %s, %s\nErstellt: %s  Geändert: %s  Erstellt mit Version: %s\n"
                            "Geräte: %d\n",
                            "Project: %s  No.: %s\nCustomer: %s, %s\nCreated: %s  Changed: %s  Created with version: %s\n"
                            "Devices: %d\n"};
// Show prints this block once for each device, numbered from 1; the address pair is the RedBus one
// for "REDB" devices and the Vexo one otherwise.
constexpr Text kDeviceLine{"%2d. %s \"%s\"  ID %s  Firmware %s\n    Adresse %d von %d  Textformat %d (%s)  "
                           "Meldungstexte %d\n    Abschnitte: %s\n",
                           "%2d. %s \"%s\"  ID %s  firmware %s\n    address %d of %d  text format %d (%s)  "
                           "message texts %d\n    sections: %s\n"};
// The pieces from here to kNonePart are what Sections joins; the Bluetooth one carries the count
// of logins in use.
constexpr Text kBluetoothPart{"Bluetooth-Benutzer (%d)", "Bluetooth users (%d)"};
constexpr Text kLzPart{"LZ-Kodierung", "LZ assignment"};
constexpr Text kAreasPart{"Anzeigebereiche", "display areas"};
constexpr Text kEspaPart{"ESPA (%d Regeln, %d Gruppen, %d Pager)", "ESPA (%d rules, %d groups, %d pagers)"};
constexpr Text kZelvarQPart{"zelvarQ (Verbindung %d)", "zelvarQ (connection %d)"};
constexpr Text kNonePart{"keine", "none"};

// Record strings are held in CP1252, and every record text is passed through this before it
// reaches the terminal.
std::string Utf8(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

// The catalogue of the data folder in use; its messages are not shown (the project commands work without it).
std::shared_ptr<const SystemCatalogue> QuietCatalogue(Lang lang) {
    // The SilentDialogs instance swallows whatever the catalogue lookup would report, so a missing
    // or faulty data folder does not stop a project command.
    SilentDialogs quiet;
    return AppServices::ForThisProgram().Catalogue(quiet, lang);
}

// The optional parts of a device, named as its tree pages, with the Bluetooth logins in front.
std::string Sections(const TDeviceData& d, Lang lang) {
    std::vector<std::string> parts;
    int users = 0;
    // Counts only the slots whose InUse() is true; with two of three slots in use, for example,
    // the line reads "Bluetooth users (2)".
    for (const auto& u : d.cfg.deviceInfo.BlueUserArr) users += u.InUse() ? 1 : 0;
    if (users > 0) parts.push_back(Fmt(kBluetoothPart, lang, users));
    // The parts follow the order that PagesOf returns the pages in.
    for (TreeDataType page : PagesOf(d)) {
        switch (page) {
            case tLzCode: parts.push_back(kLzPart.in(lang)); break;
            case tBereiche: parts.push_back(kAreasPart.in(lang)); break;
            case tZelvarqCfg:
                // The connection value is cast to int because the format prints it with %d.
                parts.push_back(Fmt(kZelvarQPart, lang, static_cast<int>(d.cfgZelvarQ.tConnection)));
                break;
            case tEspaCfg:
                parts.push_back(Fmt(kEspaPart, lang, d.cfgEspa.RegelAnz, d.cfgEspa.GruppeAnz, d.cfgEspa.PagerAnz));
                break;
            default: break;  // every device has the other pages; the message texts have their count above
        }
    }
    // A device with no Bluetooth login in use and none of the four listed pages is shown as
    // "none".
    if (parts.empty()) return kNonePart.in(lang);
    // Joins the parts with ", ", for example "LZ assignment, display areas".
    std::string out = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) out += ", " + parts[i];
    return out;
}

// Loads with Keep, so a project whose Bluetooth logins the key in use cannot decrypt is still
// shown, and the exit code 3 that the load set stays.
void Show(CliContext& ctx, const std::string& file) {
    ProjectState s;
    if (!LoadProjectForCli(ctx, file, s, SealedLogins::Keep)) return;
    const Lang lang = ctx.lang();
    const TProjectRec& p = s.project;
    std::cout << Fmt(kProjectLine, lang, Utf8(p.Prj_Name), Utf8(p.Prj_Nr), Utf8(p.Kde_Name), Utf8(p.Kde_Ort),
                     Utf8(p.createDate), Utf8(p.changeDate), Utf8(s.createVersion), static_cast<int>(s.devices.size()));
    int n = 0;
    for (const auto& dp : s.devices) {
        const TDeviceData& d = *dp;
        const auto& i = d.cfg.deviceInfo;
        const auto& c = d.cfg.deviceConf;
        // The device type's short name decides which address and count kDeviceLine shows.
        const bool redbus = i.ShortBMZ == "REDB";
        const int format = d.cfg.msgConf.cTxtformat;
        // ++n gives the same 1-based numbering that DeviceOfProject accepts for --device.
        std::cout << Fmt(kDeviceLine, lang, ++n, Utf8(i.DeviceName), Utf8(c.szDeviceName), Utf8(i.DeviceId),
                         Utf8(i.szFirmware), redbus ? c.cRedbAdr : c.cVexoAdr, redbus ? c.cRedbAnz : c.cVexoAnz, format,
                         FatInputMask(format).Text, static_cast<int>(d.FatTexte.size()), Sections(d, lang));
    }
}

// Loads with Keep, like Show, then streams the whole project as JSON with secrets masked.
void Dump(CliContext& ctx, const std::string& file) {
    ProjectState s;
    if (!LoadProjectForCli(ctx, file, s, SealedLogins::Keep)) return;
    // Written while walking the records: a tree of a large project would take many times its memory.
    std::cout.flush();
    // The JSON goes straight to the stdout descriptor through LineOutput, so the flush of
    // std::cout just before keeps earlier output from landing after it.
    LineOutput out(STDOUT_FILENO);
    // The writer appends to out's buffer and is given a callback that flushes it, so the buffer
    // need not hold the whole dump at once.
    JsonStreamWriter json(out.Buffer(), [&out] { out.Flush(); });
    WriteProjectJson(s, JsonSecrets::Mask, json);
    out.Buffer() += '\n';
    // Only the final flush is checked here; a failure prints the system's error text and sets exit
    // code 1.
    if (!out.Flush()) Fail(ctx, Fmt(kCannotWriteOut, ctx.lang(), std::strerror(out.error())), 1);
}

// Passing `in` as the source lets a resave over the same file go ahead without the overwrite
// question.
void Resave(CliContext& ctx, const std::string& in, const std::string& out) {
    ProjectState s;
    if (!LoadProjectForCli(ctx, in, s, SealedLogins::Keep)) return;
    SaveProjectForCli(ctx, s, out, in);
}

void New(CliContext& ctx, const std::string& out, const std::string& name, bool reproducible) {
    const auto templates = ProjectTemplates();
    const auto it = std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return name == t.name; });
    // The CLI::IsMember check on --template rejects other names before this callback runs, so this
    // early return is not reached from the command line.
    if (it == templates.end()) return;  // the option's check names the choices
    // The template's device names come from the catalogue of the data folder, in the language of
    // the command line.
    ProjectState s = BuildTemplate(it->kind, NewDeviceNamesFor(*QuietCatalogue(ctx.lang()), ctx.lang()));
    // The source is empty, so any existing OUT leads to the overwrite question.
    SaveProjectForCli(ctx, s, out, {}, reproducible);
}

// The second file is loaded only if the first one loads; secrets are revealed so that changed
// passwords count, and DiffProjectJson prints them only as "(differs)".
void Diff(CliContext& ctx, const std::string& a, const std::string& b) {
    ProjectState sa, sb;
    if (!LoadProjectForCli(ctx, a, sa, SealedLogins::Keep) || !LoadProjectForCli(ctx, b, sb, SealedLogins::Keep))
        return;
    const auto lines = DiffProjectJson(ToJson(sa, JsonSecrets::Reveal), ToJson(sb, JsonSecrets::Reveal));
    for (const auto& l : lines) std::cout << l << '\n';
    // Exit code 1 marks files that differ; identical files leave the exit code as the loads set
    // it.
    if (!lines.empty()) ctx.exitCode = 1;
}

// These names feed the IsMember check of --template, so the check and New look up the same list.
std::vector<std::string> TemplateNames() {
    std::vector<std::string> names;
    for (const auto& t : ProjectTemplates()) names.emplace_back(t.name);
    return names;
}

// The registration in project_set_cmd.cpp fetches the "project" subcommand created here, so this
// one has to run before it.
CommandRegistration reg(300, [](CLI::App& app, CliContext& ctx) {
    CLI::App* project = app.add_subcommand("project", Help(ctx, {"Projektdateien (.qpf) ansehen, umwandeln und anlegen", "Inspect, convert and create project files (.qpf)"}));
    // Exactly one of show, dump, resave, new or diff must follow "project".
    project->require_subcommand(1);
    // Several subcommands bind a and b, which works because only one of them runs per call;
    // shared_ptr keeps the values alive for the callbacks.
    auto a = std::make_shared<std::string>();
    auto b = std::make_shared<std::string>();
    // With no --template option, New gets "single".
    auto kind = std::make_shared<std::string>("single");
    auto reproducible = std::make_shared<bool>(false);

    CLI::App* show = project->add_subcommand("show", Help(ctx, {"Übersicht über ein Projekt und seine Geräte", "Summary of a project and its devices"}));
    show->add_option("FILE", *a, Help(ctx, kHelpProjectFile))->required();
    show->callback([&ctx, a] { Show(ctx, *a); });

    CLI::App* dump = project->add_subcommand("dump", Help(ctx, {"Alle Datensätze eines Projekts als JSON (Passwörter verdeckt)", "Every record of a project as JSON (passwords masked)"}));
    dump->add_option("FILE", *a, Help(ctx, kHelpProjectFile))->required();
    dump->callback([&ctx, a] { Dump(ctx, *a); });

    CLI::App* resave = project->add_subcommand("resave", Help(ctx, {"Ein Projekt laden und wieder speichern", "Load a project and save it again"}));
    resave->add_option("IN", *a, Help(ctx, {"Zu lesende Projektdatei", "Project file to read"}))->required();
    resave->add_option("OUT", *b, Help(ctx, {"Zu schreibende Projektdatei", "Project file to write"}))->required();
    resave->callback([&ctx, a, b] { Resave(ctx, *a, *b); });

    CLI::App* create = project->add_subcommand("new", Help(ctx, {"Ein Projekt aus einer Vorlage anlegen", "Create a project from a template"}));
    create->add_option("OUT", *a, Help(ctx, {"Zu schreibende Projektdatei", "Project file to write"}))->required();
    // Unknown names are refused by the parser, listing the valid choices.
    create->add_option("--template", *kind, Help(ctx, {"single, qpffat oder zelvarq", "single, qpffat or zelvarq"}))
        ->check(CLI::IsMember(TemplateNames()));
    // With this flag, the writer info gets a fixed program name and no dates, so repeated runs
    // produce the same file.
    create->add_flag("--reproducible", *reproducible, Help(ctx, {"Programmpfad und heutiges Datum weglassen (für Vorlagen)", "Leave out the program path and today's date (for templates)"}));
    create->callback([&ctx, a, kind, reproducible] { New(ctx, *a, *kind, *reproducible); });

    CLI::App* diff = project->add_subcommand("diff", Help(ctx, {"Unterschiede Feld für Feld; Rückgabewert 1, wenn es welche gibt", "Field-by-field differences; exit 1 when there are any"}));
    diff->add_option("A", *a, Help(ctx, {"Erste Projektdatei", "First project file"}))->required();
    diff->add_option("B", *b, Help(ctx, {"Zweite Projektdatei", "Second project file"}))->required();
    diff->callback([&ctx, a, b] { Diff(ctx, *a, *b); });
});

}  // namespace

// On a settings error the reader's text goes through Fail with exit code 2, and the empty optional
// tells the caller to stop.
std::optional<std::string> BlueUserKeyForCli(CliContext& ctx) {
    std::string error;
    std::optional<std::string> key = BlueUserKeyInUse(ctx.lang(), error);
    if (!key) Fail(ctx, TerminalText(error), 2);
    return key;
}

const TDeviceData* DeviceOfProject(CliContext& ctx, const ProjectState& state, int index) {
    static constexpr Text kErrDeviceIndex{
        "ERR9146 Das Projekt hat kein Gerät Nummer %d (1..%d, wie 'project show' sie zählt).",
        "ERR9146 The project has no device number %d (1..%d, as 'project show' counts them)."};
    const int count = static_cast<int>(state.devices.size());
    if (index >= 1 && index <= count) return state.devices[static_cast<std::size_t>(index - 1)].get();
    Fail(ctx, Fmt(kErrDeviceIndex, ctx.lang(), index, count), 2);
    return nullptr;
}

bool LoadProjectForCli(CliContext& ctx, const std::string& path, ProjectState& state, SealedLogins sealed) {
    // The key is fetched before anything is read, so an unusable setting stops the load with
    // nothing in `state`.
    const std::optional<std::string> key = BlueUserKeyForCli(ctx);
    if (!key) return false;
    const Lang lang = ctx.lang();
    const std::shared_ptr<const SystemCatalogue> catalogue = QuietCatalogue(lang);
    // newDeviceNames is filled from the catalogue before the file is read.
    state.newDeviceNames = NewDeviceNamesFor(*catalogue, lang);
    ProjectReadContext rc = CatalogueReadContext(catalogue, lang, *key);
    // Lines that start with "D " reach stderr only with --verbose; every other log line, the
    // ERR1070 ones included, is always shown.
    rc.log = [&ctx](const std::string& line) {
        if (ctx.verbose || line.rfind("D ", 0) != 0) std::cerr << TerminalText(line) << '\n';
    };
    const LoadResult r = LoadProjectFile(state, path, rc);
    // The load is a plain success only if it is Ok and no credential stayed sealed.
    if (r.status == LoadStatus::Ok && r.sealedCredentials == 0) return true;
    if (r.status == LoadStatus::Ok) {
        // The ERR1070 lines went to stderr through the log.
        if (sealed == SealedLogins::Keep) {
            // With Keep the caller goes on with the sealed logins left as they were, and exit code
            // 3 is left behind as a warning.
            ctx.exitCode = 3;
            return true;
        }
        // With Refuse, ERR1071 names the count of sealed logins and the file, and the exit code is
        // 2.
        Fail(ctx, TerminalText(Fmt(kErr1071SealedRefused, lang, r.sealedCredentials, path)), 2);
        return false;
    }
    // Only NotFound gets its message built here; every other failure uses the reader's own text.
    std::string message = r.status == LoadStatus::NotFound ? FileNotFoundMessage(path, lang) : r.message;
    if (r.status == LoadStatus::NoXmlNode) message = path + ": " + message;  // the text alone names no file
    // A path that leads nowhere is a wrong command line; a file that cannot be read as a project is not.
    Fail(ctx, TerminalText(message), r.status == LoadStatus::NotFound ? kExitUsage : kExitFailed);
    return false;
}

bool SaveProjectForCli(CliContext& ctx, ProjectState& state, const std::string& path, const std::string& source,
                       bool reproducible) {
    // The key is needed to write the Bluetooth logins, so an unusable setting stops before the
    // overwrite question.
    const std::optional<std::string> key = BlueUserKeyForCli(ctx);
    if (!key) return false;
    std::error_code ec;
    // equivalent() reports false on error, so an empty source, as New passes, makes any existing
    // target ask; a target that is the source itself does not ask.
    if (std::filesystem::exists(path, ec) && !std::filesystem::equivalent(path, source, ec)) {
        CliDialogs dialogs(ctx);
        if (dialogs.Show(DialogKind::YesNo, Fmt(kOverwrite, ctx.lang(), path)) != DialogAnswer::Yes) {
            Fail(ctx, TerminalText(Fmt(kNotOverwritten, ctx.lang(), path)), 2);
            return false;
        }
    }
    ProjectWriterInfo info = CurrentWriterInfo();
    // A reproducible file gets the fixed name "quelix" and empty version and day dates in place of
    // the real program path and today's date.
    if (reproducible) {
        info.appPath = "quelix";
        info.versionDate.clear();
        info.today.clear();
    }
    info.blueUserKey = *key;
    info.log = [](const std::string& line) { std::cerr << line << '\n'; };
    // Prj_File is set from the target path just before writing, so the saved record names the file
    // it is written to.
    state.project.Prj_File = RecordFileName(path);
    std::string error;
    if (SaveProjectFile(state, path, info, &error)) return true;
    // A failed write, such as a full disk or missing permission, gives the save error text and the
    // failure exit code.
    Fail(ctx, TerminalText(SaveErrorMessage(path, error, ctx.lang())), kExitFailed);
    return false;
}

}  // namespace qx::cli
