// quelix import: message texts from the files of other systems into a device of a project.
#include <iostream>
#include <map>
#include <memory>

#include "cli_dialogs.h"
#include "help_language.h"
#include "model/codepage.h"
#include "model/text_import.h"
#include "project_cli.h"

namespace qx::cli {

namespace {

// The two %d are filled from ImportCounts.imported and ImportCounts.duplicates, in that order.
constexpr Text kCounts{"%d Texte importiert, %d doppelt (nicht eingefügt)",
                       "%d texts imported, %d duplicates (not inserted)"};
constexpr Text kNotSaved{"Probelauf: %s bleibt unverändert", "Dry run: %s stays unchanged"};
// The three %s are the option's name, the --source given, and the source the option belongs to.
constexpr Text kErr4903OptionNotForSource{
    "ERR4903 Die Option %s gilt nicht für --source %s\r\nBitte lassen Sie sie weg oder wählen Sie --source %s.",
    "ERR4903 The option %s does not apply to --source %s\r\nPlease leave it out or choose --source %s."};

// Filled by CLI11 during the parse and read by the callback. delimitedOpts and esserOpts keep the
// option objects, so OptionsFitSource can ask whether an option was given at all, even when its
// value equals the default.
struct Options {
    std::string source, file, project, out;
    char delimiter = ',';
    int firstRow = 1;
    int esserMode = 1;
    bool controlLines = false;
    TDataSelection selection = S_Normal;
    int device = 1;
    bool dryRun = false;
    CLI::Option* delimitedOpts[2] = {};
    CLI::Option* esserOpts[3] = {};
};

// When no name matches, this falls back to the first source. The IsMember check on --source
// already rejects unknown names at parse time.
const ImportSourceInfo& SourceNamed(const std::string& name) {
    for (const auto& s : ImportSources())
        if (name == s.cliName) return s;
    return ImportSources().front();  // the option's check names the choices
}

// An option given for a source that does not read it is a mistake, not something to ignore.
bool OptionsFitSource(CliContext& ctx, const Options& o, const ImportSourceInfo& source) {
    // Each group holds a fixed array of options, their count, whether the chosen source reads
    // them, and the name of the source they belong to, which the error message suggests.
    struct Group {
        const CLI::Option* const* options;
        std::size_t count;
        bool applies;
        const char* source;
    } groups[] = {{o.delimitedOpts, 2, source.delimitedOptions, "text"}, {o.esserOpts, 3, source.esserOptions, "esser"}};
    for (const auto& g : groups) {
        for (std::size_t i = 0; i < g.count; ++i) {
            // An option counts as a mistake only when its group does not apply and the user gave
            // it (count() > 0); defaults never trigger it. Only the first mistake is reported,
            // with exit code 2.
            if (g.applies || g.options[i]->count() == 0) continue;
            Fail(ctx, TerminalText(Fmt(kErr4903OptionNotForSource, ctx.lang(), g.options[i]->get_name(), o.source, g.source)),
                 2);
            return false;
        }
    }
    return true;
}

// The five fields are joined with tabs before converting, so one Windows-1252 to UTF-8 conversion
// covers the whole line.
void PrintRow(const TFatDataType& r) {
    std::cout << Cp1252ToUtf8(r.sLinie.str() + '\t' + r.sMelder.str() + '\t' + r.AlText1.str() + '\t' + r.AlText2.str() +
                              '\t' + r.AlText3.str())
              << '\n';
}

void Run(CliContext& ctx, const Options& o) {
    const ImportSourceInfo& source = SourceNamed(o.source);
    if (!OptionsFitSource(ctx, o, source)) return;
    ProjectState state;
    // DeviceOfProject vets the number before the vector is indexed. --device counts from 1, so
    // device 1 is index 0.
    if (!LoadProjectForCli(ctx, o.project, state) || !DeviceOfProject(ctx, state, o.device)) return;
    TDeviceData& device = *state.devices[static_cast<std::size_t>(o.device - 1)];

    TextImportOptions options;
    options.delimiter = o.delimiter;
    options.FirstRow = o.firstRow;
    // --esser-mode 1..3 maps to TTextMode 0..2; for example, mode 2 becomes value 1.
    options.TextMode = static_cast<TTextMode>(o.esserMode - 1);
    options.DataSelection = o.selection;
    options.Esser_SteuerLinien = o.controlLines;
    // The device's capacity is passed both to the reader and to addImportMsg, which reports the
    // rows that did not fit as noRoom.
    options.maxRows = ImportCapacity(device);
    CliDialogs dialogs(ctx);
    const ImportRows rows = ReadImportFile(source.kind, o.file, options, dialogs, ctx.lang());
    // Errors shown while reading the file end the command with exit 2 before anything is added or
    // saved.
    if (dialogs.shownErrors() > 0) {
        ctx.exitCode = 2;
        return;
    }
    // New texts are appended, so the old size marks the first new row. For example, with 40 texts
    // and 5 added, rows 40 to 44 are printed.
    const std::size_t first = device.FatTexte.size();
    // Silent dialogs keep addImportMsg's own messages off the terminal; the counts line and the
    // noRoom warning below report the same outcome.
    SilentDialogs counted;  // the counts line below says it
    const ImportCounts n = addImportMsg(device.FatTexte, rows, counted, ctx.lang(), options.maxRows);
    for (std::size_t i = first; i < device.FatTexte.size(); ++i) PrintRow(device.FatTexte[i]);
    std::cout << Fmt(kCounts, ctx.lang(), n.imported, n.duplicates) << '\n';
    if (n.noRoom > 0) std::cerr << TerminalText(NoRoomText(n.noRoom, options.maxRows, ctx.lang())) << '\n';
    // Rows left out of the file or for want of room: done, with warnings.
    if (dialogs.shownWarnings() > 0 || n.noRoom > 0) ctx.exitCode = kExitWarnings;
    // The rows, counts and warning exit code are produced even on a dry run; only the save is
    // skipped, and the would-be target is named instead.
    const std::string& target = o.out.empty() ? o.project : o.out;
    if (o.dryRun) {
        std::cout << Fmt(kNotSaved, ctx.lang(), target) << '\n';
        return;
    }
    // The target and the original project path are both passed, so the save can tell a save to
    // --output from an overwrite.
    SaveProjectForCli(ctx, state, target, o.project);
}

// Words that stand for values; the help lists only the words (CLI11's own "value in {...} OR {...}" is
// English in every language and shows the values behind them).
template <typename Map>
CLI::Validator Names(const Map& map) {
    // CheckedTransformer turns the word into its mapped value; generate_map with key_only set to
    // true makes the help list only the words.
    return CLI::CheckedTransformer(map).description(CLI::detail::generate_map(map, true));
}

// Registration order 320 sets where import stands among the commands added by SetupAllCommands.
CommandRegistration reg(320, [](CLI::App& app, CliContext& ctx) {
    // Options lives in a shared_ptr captured by the callback, so the variables the options write
    // to outlive this setup lambda.
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("import", Help(ctx, {"Meldungstexte aus der Datei eines anderen Systems in ein Gerät eines Projekts importieren", "Import message texts from another system's file into a project's device"}));
    std::vector<std::string> names;
    // The accepted --source names come from ImportSources, the same list SourceNamed searches.
    for (const auto& s : ImportSources()) names.emplace_back(s.cliName);
    cmd->add_option("--source", o->source, Help(ctx, {"Art der Datei: tabcon, text, algorex, esser oder daitem", "Kind of file: tabcon, text, algorex, esser or daitem"}))
        ->required()
        ->check(CLI::IsMember(names));
    const std::map<std::string, char> separators{{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}};
    o->delimitedOpts[0] = cmd->add_option("--separator", o->delimiter, Help(ctx, {"text: comma (Vorgabe), semicolon oder tab", "text: comma (default), semicolon or tab"}))
                              ->transform(Names(separators));
    o->delimitedOpts[1] =
        cmd->add_option("--first-row", o->firstRow, Help(ctx, {"text: erste gelesene Zeile, ab 1 (Vorgabe 1)", "text: first line read, from 1 (default 1)"}))->check(CLI::Range(1, 1000));
    o->esserOpts[0] = cmd->add_option("--esser-mode", o->esserMode,
                                      Help(ctx, {"esser: 1 Name in Text 1 und Zusatztext in Text 2 (Vorgabe), "
                                                 "2 Name in Text 2, 3 Name auf Text 1 und 2 verteilt",
                                                 "esser: 1 name in text 1 and the additional text in text 2 (default), "
                                                 "2 name in text 2, 3 name split over texts 1 and 2"}))
                          ->check(CLI::Range(1, 3));
    o->esserOpts[1] = cmd->add_flag("--control-lines", o->controlLines, Help(ctx, {"esser: auch die Steuerlinien (Punkte 30000 bis 39999) übernehmen", "esser: take the control lines (points 30000 to 39999) too"}));
    const std::map<std::string, TDataSelection> selections{{"all", S_Normal}, {"groups", S_Gruppen}, {"detectors", S_Melder}};
    o->esserOpts[2] = cmd->add_option("--selection", o->selection,
                                      Help(ctx, {"esser: all (Vorgabe), groups (Melder 0) oder detectors (Melder nicht 0)", "esser: all (default), groups (detector 0) or detectors (detector not 0)"}))
                          ->transform(Names(selections));
    cmd->add_option("FILE", o->file, Help(ctx, {"Zu importierende Datei", "File to import"}))->required();
    cmd->add_option("--project", o->project, Help(ctx, kHelpProjectFile))->required();
    cmd->add_option("--device", o->device, Help(ctx, kHelpDeviceInProject))
        ->required();
    cmd->add_option("-o,--output", o->out, Help(ctx, {"Das Projekt unter diesem Namen speichern (Vorgabe: die Projektdatei selbst)", "Save the project under this name (default: the project file itself)"}));
    cmd->add_flag("--dry-run", o->dryRun, Help(ctx, {"Zeigen, was importiert würde; nichts speichern", "Show what would be imported; save nothing"}));
    // ctx is captured by reference; it is the CliContext in main, which lives through parse, when
    // the callback runs.
    cmd->callback([&ctx, o] { Run(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
