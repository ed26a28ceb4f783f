// quelix completion bash|zsh: the shell completion script, generated from the command definitions so it
// never lags behind them.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "terminal_output.h"
#include "cli_context.h"
#include "help_language.h"

namespace qx::cli {

namespace {

// One completion candidate; the help text is used only by the zsh script.
struct Word {
    std::string name, help;
};

// `children` holds the full paths of the direct subcommands and feeds the case pattern that tracks
// the command path.
struct Level {
    std::string path;  // "" for quelix itself, "/project/show" for a nested command
    std::vector<Word> words;
    std::vector<std::string> children;
};

// Walks the command tree depth-first, storing each parent before its subcommands. Each level lists
// its subcommand names first, then long and short option names. For quelix with a clock command,
// this yields level "" with child "/clock", then level "/clock".
void Collect(const CLI::App& app, const std::string& path, std::vector<Level>& out) {
    Level level{path, {}, {}};
    // The predicate accepts every subcommand, so all of them are listed.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        level.words.push_back({sub->get_name(), sub->get_description()});
        level.children.push_back(path + "/" + sub->get_name());
    }
    for (const CLI::Option* o : app.get_options()) {
        for (const auto& l : o->get_lnames()) level.words.push_back({"--" + l, o->get_description()});
        for (const auto& s : o->get_snames()) level.words.push_back({"-" + s, o->get_description()});
    }
    out.push_back(level);
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        Collect(*sub, path + "/" + sub->get_name(), out);
}

// Wraps a word in single quotes for the shell. An embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Joins every child path of every level with '|' into one case pattern. In the script loop, a
// typed word extends cmdpath only when cmdpath/word is a known command.
std::string Children(const std::vector<Level>& levels) {
    std::string all;
    for (const auto& l : levels)
        for (const auto& c : l.children) all += (all.empty() ? "" : "|") + c;
    return all;
}

// Walks the words before the cursor to find the command path, then offers that level's names
// through compgen. With "-o default", bash falls back to file names when nothing matches.
std::string BashScript(const std::vector<Level>& levels) {
    std::string s = "# bash completion for quelix\n_quelix() {\n"
                    "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" cmdpath=\"\" words=\"\" i\n"
                    "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                    "        case \"$cmdpath/${COMP_WORDS[i]}\" in\n            " +
                    Children(levels) +
                    ") cmdpath=\"$cmdpath/${COMP_WORDS[i]}\" ;;\n        esac\n    done\n    case \"$cmdpath\" in\n";
    for (const auto& l : levels) {
        std::string names;
        for (const auto& w : l.words) names += (names.empty() ? "" : " ") + w.name;
        s += "        " + Quoted(l.path) + ") words=" + Quoted(names) + " ;;\n";
    }
    s += "    esac\n    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n}\n"
         "complete -o default -F _quelix quelix\n";
    return s;
}

std::string ZshScript(const std::vector<Level>& levels) {
    // The loop starts at 2 because zsh's words array is 1-based with the command at index 1;
    // bash's COMP_WORDS holds the command at 0, so its loop starts at 1.
    std::string s = "#compdef quelix\n_quelix() {\n    local cmdpath=\"\" i\n    local -a items\n"
                    "    for ((i = 2; i < CURRENT; i++)); do\n        case \"$cmdpath/${words[i]}\" in\n            " +
                    Children(levels) +
                    ") cmdpath=\"$cmdpath/${words[i]}\" ;;\n        esac\n    done\n    case \"$cmdpath\" in\n";
    for (const auto& l : levels) {
        s += "        " + Quoted(l.path) + ") items=(";
        for (const auto& w : l.words) {
            std::string name;
            // Colons in a name are escaped because _describe splits each item into name and help
            // at the first unescaped colon.
            for (char c : w.name) name += c == ':' ? std::string("\\:") : std::string(1, c);
            s += "\n            " + Quoted(name + ":" + w.help);
        }
        s += ") ;;\n";
    }
    // After the described items, _files also offers file names.
    s += "    esac\n    _describe -t commands quelix items\n    _files\n}\n_quelix \"$@\"\n";
    return s;
}

CommandRegistration reg(900, [](CLI::App& app, CliContext& ctx) {
    auto shell = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand("completion", Help(ctx, {"Das Skript zur Vervollständigung in der Shell ausgeben: bash oder zsh", "Print the shell completion script: bash or zsh"}));
    cmd->add_option("SHELL", *shell, Help(ctx, {"bash oder zsh", "bash or zsh"}))->required()->check(CLI::IsMember({"bash", "zsh"}));
    // The tree is collected when the command runs, after parsing, so every command added to the
    // app by then appears in the script.
    cmd->callback([&app, shell] {
        std::vector<Level> levels;
        Collect(app, "", levels);
        RawOut() << (*shell == "bash" ? BashScript(levels) : ZshScript(levels));
    });
});

}  // namespace

}  // namespace qx::cli
