/*
 * Makes CLI11's help and parse errors German when the language is not English. GermanFormatter
 * renames CLI11's labels and its two headings, and UsageErrorText rewrites a parse error through a
 * table of regular expressions. LangFromArgs reads --lang straight from argv, so the language can
 * be known before CLI11 parses anything. UseHelpLanguage installs the formatter and the German
 * help flag text, and leaves CLI11 as it is for English.
 */
#include "help_language.h"

#include <regex>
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
    // Every pair of the table is registered as a CLI11 label, English name to German text.
    GermanFormatter() {
        for (const auto& [en, de] : kGermanLabels) label(en, de);
    }
    // Only the default "Options" heading is renamed; headings given by the options themselves pass
    // unchanged.
    std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> opts) const override {
        return CLI::Formatter::make_group(group == "Options" ? "Optionen" : std::move(group), positional, opts);
    }
    // Only the first "Subcommands:" in the text CLI11 made is replaced.
    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
        std::string out = CLI::Formatter::make_subcommands(app, mode);
        const std::string heading = "Subcommands:";
        const auto at = out.find(heading);
        if (at != std::string::npos) out.replace(at, heading.size(), "Befehle:");
        return out;
    }
};

// CLI11's error sentences and their German: $1, $2 are the names and values it put in.
struct GermanError {
    const char* english;  // a whole-message pattern
    const char* german;
};
// The first pattern that matches the whole message wins, so order matters. For example, the range
// message would also fit the general "(.*): (.*) not in (.*)" pattern, so it comes before it.
const GermanError kGermanErrors[] = {
    {"The following arguments? (?:was|were) not expected: (.*)", "Unerwartete Angabe: $1"},
    {"(.*) is required", "$1 fehlt, die Angabe ist Pflicht"},
    {"(.*) requires (.*)", "$1 braucht $2"},
    {"(.*) excludes (.*)", "$1 und $2 schließen sich aus"},
    {"Could not convert: (.*) = (.*)", "$1: $2 ist kein gültiger Wert"},
    {"(.*): Value (.*) not in range (.*) to (.*)", "$1: $2 liegt nicht im Bereich $3 bis $4"},
    {"(.*): (.*) not in (.*)", "$1: $2 ist nicht erlaubt, erlaubt sind $3"},
    {"(.*): \\d+ required .* missing", "$1: der Wert fehlt"},
    {"(.*): Should be true/false or a number", "$1: erwartet wird true/false oder eine Zahl"},
    {"(.*): too many inputs for a flag", "$1: ein Schalter nimmt keinen Wert"},
    {"(.*) was not readable \\(missing\\?\\)", "$1 ist nicht lesbar (fehlt die Datei?)"},
    {"(.*): File does not exist: (.*)", "$1: die Datei $2 gibt es nicht"},
};

}  // namespace

// Each pattern is compiled on every call, and regex_match needs the whole message to fit.
// regex_replace then puts the captured groups into the German text's $1..$4.
std::string UsageErrorText(const CLI::ParseError& e, Lang lang) {
    const std::string what = e.what();
    if (lang == Lang::En) return what;
    for (const auto& g : kGermanErrors) {
        const std::regex english(g.english);
        if (std::regex_match(what, english)) return std::regex_replace(what, english, g.german);
    }
    return what;  // a rare sentence not in the table stays as CLI11 wrote it
}

// Scans the raw arguments before CLI11 parses them and stops at "--". A later --lang overrides an
// earlier one, a final "--lang" with no value is ignored, and the result is empty when none is
// given.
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
