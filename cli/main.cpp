// quelix: the command line front end over the core.
#include <algorithm>
#include <vector>

#include "terminal_output.h"
#include "build_info.h"
#include "cli_context.h"
#include "help_language.h"
#include "model/app_settings.h"

namespace qx::cli {

namespace {
// One command's setup and the number that orders it among the others.
struct Registered {
    int order;
    CommandSetup setup;
};
// A function-local static is built on first use, so registrations from other files' static objects
// find it constructed whatever the order of initialization.
std::vector<Registered>& Registry() {
    static std::vector<Registered> r;
    return r;
}
}  // namespace

CommandRegistration::CommandRegistration(int order, CommandSetup setup) {
    Registry().push_back({order, std::move(setup)});
}

void SetupAllCommands(CLI::App& app, CliContext& ctx) {
    auto& r = Registry();
    // The sort gives the subcommands, and so the help, a fixed order by number. stable_sort keeps
    // equal numbers in the order they registered.
    std::stable_sort(r.begin(), r.end(), [](const Registered& a, const Registered& b) { return a.order < b.order; });
    for (auto& c : r) c.setup(app, ctx);
}

// A --lang of en or de wins; otherwise the language from the settings is read once and cached.
Lang CliContext::lang() const {
    if (langOption == "en") return Lang::En;
    if (langOption == "de") return Lang::De;
    if (!settingsLang_) settingsLang_ = DefaultLanguage();
    return *settingsLang_;
}

void Fail(CliContext& ctx, const std::string& message, int exitCode) {
    std::cerr << message << '\n';
    ctx.exitCode = exitCode;
}

int CliContext::FinalExitCode() const {
    // A refused run always ends with the usage code. Otherwise a recorded outcome decides, and
    // only without one do exitCode and failure decide.
    if (refused) return kExitUsage;
    if (outcome) {
        switch (outcome->kind) {
            case OutcomeKind::Done: return exitCode;
            // For example, DoneWithWarnings with exitCode still kExitDone gives kExitWarnings,
            // while any other exit code already set is kept.
            case OutcomeKind::DoneWithWarnings: return exitCode == kExitDone ? kExitWarnings : exitCode;
            // Cancelled without Ctrl-C: a question was answered No, nothing more was done.
            case OutcomeKind::Cancelled: return cancelled ? kExitCancelled : kExitFailed;
            case OutcomeKind::Failed: return outcome->noDevice ? kExitNoDevice : kExitFailed;
        }
    }
    // The run failed if exitCode says so, or if a failure was recorded while exitCode still reads
    // done or warnings. Ctrl-C then takes precedence over the failure's own code.
    const bool failed = exitCode == kExitFailed || (failure != Outcome::None && (exitCode == kExitDone || exitCode == kExitWarnings));
    if (!failed) return exitCode;
    if (cancelled) return kExitCancelled;
    return failure == Outcome::None ? kExitFailed : ExitCodeOf(failure);
}

namespace {

constexpr Text kErrUsage{"ERR9285 Falsche Befehlszeile: %s\n'%s --help' zeigt die Befehle und Optionen.",
                         "ERR9285 Wrong command line: %s\nRun '%s --help' for the commands and options."};
constexpr Text kShortUsage{"Aufruf: quelix [OPTIONEN] BEFEHL [ARGUMENTE]\n'quelix --help' zeigt die Befehle und Optionen.",
                           "Usage: quelix [OPTIONS] COMMAND [ARGS]\nRun 'quelix --help' for the commands and options."};

// "quelix info" for an error in the options of `info`: its own help is the one to read.
std::string CommandChain(CLI::App& app) {
    std::string chain = "quelix";
    // Follows the first selected subcommand at each level, so an error in the options of info
    // yields "quelix info".
    for (CLI::App* sub = &app; sub;) {
        const auto subs = sub->get_subcommands();
        sub = subs.empty() ? nullptr : subs.front();
        if (sub) chain += " " + sub->get_name();
    }
    return chain;
}

}  // namespace

}  // namespace qx::cli

int main(int argc, char** argv) {
    using namespace qx::cli;
    // Installed before any output is written.
    InstallTerminalSafeOutput();
    CliContext ctx;
    // The help is built before parsing: its language comes from a look at the arguments.
    ctx.langOption = LangFromArgs(argc, argv);
    CLI::App app{Help(ctx, {"quelix " QX_VERSION " - Projektierungswerkzeug für Quelix-Schnittstellengeräte",
                            "quelix " QX_VERSION " - engineering tool for Quelix interface devices"})};
    // Set before the subcommands are added, because UseHelpLanguage also covers subcommands added
    // afterwards.
    UseHelpLanguage(app, ctx.lang());
    app.set_version_flag("--version", std::string(QX_VERSION " (" QX_BUILD_DATE ")"),
                         Help(ctx, {"Die Versionsinformation des Programms zeigen und beenden", "Display program version information and exit"}));
    // TakeLast matches LangFromArgs, which also uses the last --lang, so the parsed language is
    // the one the help was built in.
    app.add_option("--lang", ctx.langOption, Help(ctx, {"Sprache der Meldungen: de oder en (Vorgabe: aus den Einstellungen)", "Language of messages: de or en (default: from the settings)"}))
        ->check(CLI::IsMember({"de", "en"}))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--port", ctx.port, Help(ctx, {"Gerätepfad des seriellen Ports, z. B. /dev/ttyUSB0 (Vorgabe: aus den Einstellungen)", "Serial port device path, e.g. /dev/ttyUSB0 (default: from the settings)"}));
    app.add_option("--log-dir", ctx.logDir, Help(ctx, {"Ordner des Übertragungsprotokolls", "Folder of the transfer log"}));
    app.add_flag("--yes", ctx.yes, Help(ctx, {"Jede Frage mit Ja beantworten", "Answer every question with Yes"}));
    app.add_flag("--no", ctx.no, Help(ctx, {"Jede Frage mit Nein beantworten", "Answer every question with No"}));
    app.add_flag("-v,--verbose", ctx.verbose, Help(ctx, {"Die ins Protokoll geschriebenen Zeilen auch ausgeben", "Echo the posted log lines"}));
    // Zero or one subcommand is accepted; the no-subcommand case is handled after the parse.
    app.require_subcommand(0, 1);
    app.footer(Help(ctx, kExitCodeHelp));
    // Global options come first, then each registered setup adds its subcommand; their callbacks
    // run inside app.parse.
    SetupAllCommands(app, ctx);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive as ParseErrors with a success exit code; app.exit prints
        // them and returns that code.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);  // --help, --version
        std::cerr << qx::Fmt(kErrUsage, ctx.lang(), UsageErrorText(e, ctx.lang()), CommandChain(app)) << '\n';
        return kExitUsage;
    }
    // With no subcommand, nothing has run, so only the short usage is printed.
    if (app.get_subcommands().empty()) {
        std::cerr << kShortUsage.in(ctx.lang()) << '\n';
        return kExitUsage;
    }
    // The command's callback already ran during parse; only the combined exit code is left.
    return ctx.FinalExitCode();
}
