#pragma once
// What every subcommand of `quelix` shares: global options, language, output and exit code.
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli_errors.h"
#include "commands/command_outcome.h"
#include "exit_codes.h"
#include "model/language.h"

namespace qx::cli {

struct CliContext {
    std::string langOption;  // "de", "en" or empty (then from the settings)
    std::string port;
    std::string logDir;
    bool yes = false;
    bool no = false;
    bool verbose = false;
    bool json = false;  // --json of the command: one JSON document on stdout
    int exitCode = 0;
    Outcome failure = Outcome::None;  // the worst failure the error layer saw
    bool refused = false;             // a question came without a terminal and without --yes/--no
    bool cancelled = false;           // Ctrl-C during a cancellable operation
    // How the device command ended, where one ran as a job: its exit code follows from it alone.
    std::optional<CommandOutcome> outcome;

    void Note(Outcome o) {
        if (static_cast<int>(o) > static_cast<int>(failure)) failure = o;
    }
    // The code main returns: a failure the error layer classified wins over the plain "failed".
    int FinalExitCode() const;

private:
    mutable std::optional<Lang> settingsLang_;

public:

    // --lang wins; otherwise the language of the settings file, read once.
    Lang lang() const;
};

using CommandSetup = std::function<void(CLI::App& app, CliContext& ctx)>;

// Each command file registers itself with one static object; main adds them all.
struct CommandRegistration {
    CommandRegistration(int order, CommandSetup setup);
};

void SetupAllCommands(CLI::App& app, CliContext& ctx);

// Error text on stderr, exit code set.
void Fail(CliContext& ctx, const std::string& message, int exitCode);

}  // namespace qx::cli
