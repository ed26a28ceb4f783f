// quelix backups list: the bus backups made before the first write of a session, newest first.
// A backup is a project file: `quelix write-project --project FILE` puts it back on the bus.
#include <iostream>
#include <memory>

#include "cli_context.h"
#include "help_language.h"
#include "model/app_services.h"
#include "model/data_folder.h"
#include "model/program_messages.h"
#include "model/project_backups.h"

namespace qx::cli {

namespace {

// Registers the `backups list` subcommand and prints the backups found under a data folder. The
// setup lambda puts --project and --data-folder into a ListOptions owned by a shared pointer, and
// the callback captures a copy of that pointer, so the options outlive setup; parsing fills them
// before RunList reads them. RunList falls back to the program's own data folder when none was
// given, asks ListBackups for the entries and prints one line for each, or a single note naming
// the backups folder when there are none.
struct ListOptions {
    std::string project;
    std::string dataFolder;
};

void RunList(CliContext& ctx, const ListOptions& o) {
    // An empty --data-folder means the program's own folder, so an empty path can never be chosen
    // on purpose.
    const std::string dataFolder = o.dataFolder.empty() ? AppServices::ForThisProgram().dataFolder() : o.dataFolder;
    const std::vector<BackupEntry> backups = ListBackups(dataFolder, o.project);
    // Finding no backups is a note on stdout, not a failure: the exit code stays as it was.
    if (backups.empty()) {
        std::cout << Fmt(kInf9177NoBackups, ctx.lang(), WithSlash(dataFolder) + std::string(kBackupsFolder)) << '\n';
        return;
    }
    // Lines come in the order ListBackups returns them, with two spaces between stamp, project and
    // path.
    for (const BackupEntry& b : backups) std::cout << b.stamp << "  " << b.project << "  " << b.path << '\n';
}

CommandRegistration reg(310, [](CLI::App& app, CliContext& ctx) {
    auto o = std::make_shared<ListOptions>();
    auto* cmd = app.add_subcommand("backups", Help(ctx, {"Sicherungen des Busses, angelegt vor dem ersten Schreiben einer Sitzung", "Bus backups made before the first write of a session"}));
    // `backups` given alone is a parse error, so `list` must always be named.
    cmd->require_subcommand(1);
    auto* list = cmd->add_subcommand(
        "list", Help(ctx, {"Die Sicherungen auflisten, neueste zuerst; eine davon zurückspielen mit: write-project --project DATEI", "List the backups, newest first; restore one with: write-project --project FILE"}));
    list->add_option("--project", o->project, Help(ctx, {"Nur die Sicherungen dieses Projekts", "Only the backups of this project"}));
    list->add_option("--data-folder", o->dataFolder, Help(ctx, {"Datenordner, der den Sicherungsordner enthält (Vorgabe: der des Programms)", "Data folder that holds the backups folder (default: the program's)"}));
    list->callback([&ctx, o] { RunList(ctx, *o); });
});

}  // namespace

}  // namespace qx::cli
