#include "help_language.h"

#include <string_view>
#include <utility>

namespace qx::cli {

namespace {

// CLI11's headings and labels in German.
constexpr std::pair<const char*, const char*> kGermanLabels[] = {
    {"Usage", "Aufruf"},          {"OPTIONS", "OPTIONEN"},   {"SUBCOMMAND", "BEFEHL"},
    {"SUBCOMMANDS", "BEFEHLE"},   {"REQUIRED", "PFLICHT"},   {"Positionals", "Argumente"},
    {"TEXT", "TEXT"},             {"INT", "ZAHL"},           {"UINT", "ZAHL"},
    {"FLOAT", "ZAHL"},            {"Needs", "Braucht"},      {"Excludes", "Schließt aus"},
    {"Env", "Umgebung"},
};

// The group headings come from the options and commands themselves; only these two are CLI11's.
class GermanFormatter : public CLI::Formatter {
public:
    GermanFormatter() {
        for (const auto& [en, de] : kGermanLabels) label(en, de);
    }
    std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> opts) const override {
        return CLI::Formatter::make_group(group == "Options" ? "Optionen" : std::move(group), positional, opts);
    }
    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
        std::string out = CLI::Formatter::make_subcommands(app, mode);
        const std::string heading = "Subcommands:";
        const auto at = out.find(heading);
        if (at != std::string::npos) out.replace(at, heading.size(), "Befehle:");
        return out;
    }
};

}  // namespace

std::string LangFromArgs(int argc, const char* const* argv) {
    std::string lang;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        if (a == "--lang" && i + 1 < argc) lang = argv[++i];
        else if (a.substr(0, 7) == "--lang=") lang = std::string(a.substr(7));
    }
    return lang;
}

void UseHelpLanguage(CLI::App& app, Lang lang) {
    if (lang == Lang::En) return;
    app.formatter(std::make_shared<GermanFormatter>());
    app.set_help_flag("-h,--help", "Diese Hilfe zeigen und beenden");
}

}  // namespace qx::cli
