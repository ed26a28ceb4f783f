// quelix catalogue: loads a system catalogue and reports what it holds and what is wrong with it.
#include <memory>

#include "cli_context.h"
#include "help_language.h"
#include "model/app_services.h"
#include "model/system_catalogue.h"
#include "seams/user_dialogs.h"

namespace qx::cli {

namespace {

// Implements `catalogue`, which loads a system catalogue file and prints how many entries of each
// kind it holds, then the messages the load produced. Loading reports through a ScriptedDialogs
// that records its texts instead of showing them. When the file is missing or invalid, each
// recorded text becomes an error with exit code 1; otherwise the texts follow the summary. The
// counts come from a recursive walk of the catalogue tree plus the sizes of its lists.
constexpr Text kSummary{
    "Katalog: %s\nHersteller: %d\nZentralen: %d\nSystemtexte der Zentralen: %d\nSystemmeldungen: %d\n"
    "Kontaktfunktionen: %d (DeviceIn1 %d, DeviceIn2 %d, DeviceOut1 %d)\nMobilfunknetze: %d\n",
    "Catalogue: %s\nManufacturers: %d\nPanels: %d\nPanel system texts: %d\nSystem messages: %d\n"
    "Contact functions: %d (DeviceIn1 %d, DeviceIn2 %d, DeviceOut1 %d)\nMobile networks: %d\n"};

struct Counts {
    int manufacturers = 0, panels = 0, panelTexts = 0;
};

// Entries with info at depth 0 count as manufacturers and those deeper as panels; every entry with
// msg counts as a panel text at any depth. Example: a root holding one manufacturer with two
// panels gives 1 and 2.
void CountEntries(const TBMZInfo& info, int depth, Counts& c) {
    for (const auto& e : info.cList) {
        if (e.msg) ++c.panelTexts;
        if (!e.info) continue;
        ++(depth == 0 ? c.manufacturers : c.panels);
        CountEntries(*e.info, depth + 1, c);
    }
}

// Turns CRLF into LF so the dialog texts print as plain terminal lines.
std::string Lines(std::string t) {
    for (std::size_t p; (p = t.find("\r\n")) != std::string::npos;) t.replace(p, 2, "\n");
    return t;
}

void Run(CliContext& ctx, const std::string& file) {
    const std::string path = file.empty() ? AppServices::ForThisProgram().DataFile(kCatalogueFile) : file;
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    const CatalogueLoad load = LoadSystemCatalogue(cat, path, dialogs, ctx.lang());
    if (load == CatalogueLoad::Missing || load == CatalogueLoad::Invalid) {
        for (const auto& s : dialogs.shown) Fail(ctx, Lines(s.text), 1);
        return;
    }
    Counts c;
    CountEntries(*cat.root, 0, c);
    int networks = 0;
    // Only networks marked present are counted.
    for (const auto& n : cat.networks) networks += n.present ? 1 : 0;
    const auto in1 = static_cast<int>(cat.DeviceIn1.size()), in2 = static_cast<int>(cat.DeviceIn2.size()),
               out1 = static_cast<int>(cat.DeviceOut1.size());
    // The contact-function total is the sum of the three lists, which are also printed one by one.
    std::cout << Fmt(kSummary, ctx.lang(), path, c.manufacturers, c.panels, c.panelTexts,
                     static_cast<int>(cat.systemMessages.size()), in1 + in2 + out1, in1, in2, out1, networks);
    for (const auto& s : dialogs.shown) std::cout << Lines(s.text) << '\n';
}

CommandRegistration reg(410, [](CLI::App& app, CliContext& ctx) {
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand("catalogue", Help(ctx, {"Einen Systemkatalog prüfen und zählen, was er enthält", "Check a system catalogue and count what it holds"}));
    cmd->add_option("FILE", *file, Help(ctx, {"Katalogdatei (Vorgabe: die installierte System/system.xml)", "Catalogue file (default: the installed System/system.xml)"}));
    cmd->callback([&ctx, file] { Run(ctx, *file); });
});

}  // namespace

}  // namespace qx::cli
