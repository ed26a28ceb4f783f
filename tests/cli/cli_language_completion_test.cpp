// One language per run (help included), the shell completion scripts, and the simulator's port in
// `quelix ports --all`.
#include <csignal>
#include <fstream>
#include <regex>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run_program.h"
#include "settings/temp_dir.h"

namespace qx::test {
namespace {

// The binary is called by path here rather than through QuelixCommand, so each run sets its
// language only through the --lang given in the test.
const std::string kQuelix = std::string(QX_BINARY_DIR) + "/cli/quelix";

ProgramResult Quelix(const std::string& args) { return RunProgram(kQuelix + " " + args + " 2>&1"); }

// Words only one of the languages uses, as whole words.
const std::vector<std::string> kGermanWords = {"Aufruf", "Optionen", "Befehle", "Projektdatei", "Gerät", "Geräte",
                                               "Busadresse", "Projekt", "keine", "erlaubt", "Ausgeben", "lesen"};
// Both lists are matched as whole words by WordsIn; the German list is searched in English output
// and the English list in German output.
const std::vector<std::string> kEnglishWords = {"Usage", "Options", "Subcommands", "file", "Device", "devices",
                                                "address", "Project", "none", "allowed", "Print", "Read", "the"};
// More of them for the help texts, which hold no project data that could bring in a word of the other language.
std::vector<std::string> Plus(std::vector<std::string> words, const std::vector<std::string>& more) {
    // words is taken by value, so the base list stays unchanged and the copy gets the extra words
    // appended.
    words.insert(words.end(), more.begin(), more.end());
    return words;
}
// The help lists add common short words; they are used only on help and usage-error output, which
// holds no user-entered project text.
const std::vector<std::string> kGermanHelpWords =
    Plus(kGermanWords, {"Datei", "Vorgabe", "der", "die", "und", "oder", "für", "nicht"});
const std::vector<std::string> kEnglishHelpWords =
    Plus(kEnglishWords, {"and", "or", "of", "from", "with", "this", "Number", "number"});

// Names listed under the Subcommands heading of a help text.
std::set<std::string> Subcommands(const std::string& help) {
    // An empty set is returned when the heading is missing, which ends the recursion in
    // CommandChains at commands that have no subcommands.
    std::set<std::string> names;
    const auto at = help.find("Subcommands:\n");
    if (at == std::string::npos) return names;
    // 13 skips "Subcommands:" (12 characters) and its newline.
    std::istringstream lines(help.substr(at + 13));
    for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;)
        names.insert(line.substr(2, line.find(' ', 2) - 2));
    return names;
}

// "", then every command and subcommand as its words each followed by a blank ("firmware ", "firmware check ").
std::vector<std::string> CommandChains(const std::string& chain = "") {
    // The help is always read with --lang en because Subcommands looks for the English heading;
    // for example "" leads to "firmware ", which leads to "firmware check ".
    std::vector<std::string> chains{chain};
    for (const auto& name : Subcommands(Quelix("--lang en " + chain + "--help").out))
        for (auto& deeper : CommandChains(chain + name + " ")) chains.push_back(std::move(deeper));
    return chains;
}

// The boundary class counts letters, digits, '_', '-' and the German letters as part of a word, so
// "Gerät" is not found inside "Geräte" and "file" is not found inside "profile". The class works
// on bytes, so each byte of those UTF-8 letters counts.
std::vector<std::string> WordsIn(const std::string& text, const std::vector<std::string>& words) {
    std::vector<std::string> found;
    for (const auto& w : words)
        if (std::regex_search(text, std::regex("(^|[^A-Za-z0-9_äöüÄÖÜß-])" + w + "($|[^A-Za-z0-9_äöüÄÖÜß-])")))
            found.push_back(w);
    return found;
}

TEST(CliLanguage, EachRunSpeaksOneLanguageHelpIncluded) {
    TempDir dir;
    const std::string file = (dir / "p.qpf").string();
    // The sample commands below need an existing project file; it is made in English, and the
    // German runs read that same file.
    ASSERT_EQ(Quelix("--lang en project new " + file).rc, 0);
    const std::vector<std::string> samples = {
        "project --help", "read-block --help", "messages --help", "project show " + file, "bus-check --project " + file,
        "project set " + file + " --device 1 cVexoAdr=100", "project get " + file + " --device 1 nosuch",
    };
    for (const auto& args : samples) {
        const ProgramResult de = Quelix("--lang de " + args), en = Quelix("--lang en " + args);
        // Comparing with an empty vector makes a failure print exactly the words that leaked from
        // the other language.
        EXPECT_EQ(WordsIn(de.out, kEnglishWords), std::vector<std::string>{}) << args << '\n' << de.out;
        EXPECT_EQ(WordsIn(en.out, kGermanWords), std::vector<std::string>{}) << args << '\n' << en.out;
    }
    // The help of every command, descriptions of the subcommands, options and the footer included.
    const auto chains = CommandChains();
    // If the heading or its indentation changed, chains would hold only "" and the loop below
    // would check almost nothing; requiring more than 30 chains catches that.
    ASSERT_GT(chains.size(), 30u);
    for (const auto& chain : chains) {
        const ProgramResult de = Quelix("--lang de " + chain + "--help"), en = Quelix("--lang en " + chain + "--help");
        EXPECT_EQ(de.rc, 0) << chain << '\n' << de.out;
        EXPECT_EQ(en.rc, 0) << chain << '\n' << en.out;
        EXPECT_EQ(WordsIn(de.out, kEnglishHelpWords), std::vector<std::string>{}) << chain << "--help\n" << de.out;
        EXPECT_EQ(WordsIn(en.out, kGermanHelpWords), std::vector<std::string>{}) << chain << "--help\n" << en.out;
    }
    // Command line errors: CLI11's sentences in German too, with the names they carry.
    const struct {
        // Each argument string is paired with the German sentence CLI11's message must carry,
        // including the name of the option or value it refers to.
        std::string args, german;
    } usage[] = {{"info --nosuch", "Unerwartete Angabe: --nosuch"},
                 {"read-device", "fehlt, die Angabe ist Pflicht"},
                 {"--lang de --lang fr info", "--lang: fr ist nicht erlaubt"}};
    for (const auto& u : usage) {
        const ProgramResult de = Quelix("--lang de " + u.args);
        // Usage errors exit with 2 and must hold no English word, not even in the parts the parser
        // library supplies.
        EXPECT_EQ(de.rc, 2) << u.args;
        EXPECT_NE(de.out.find(u.german), std::string::npos) << u.args << '\n' << de.out;
        EXPECT_EQ(WordsIn(de.out, kEnglishHelpWords), std::vector<std::string>{}) << u.args << '\n' << de.out;
    }
    // The last --lang wins, for the help as for the messages.
    EXPECT_NE(Quelix("--lang de --lang en --help").out.find("Usage:"), std::string::npos);
    // A --lang given after the subcommand also counts, and the last one wins over the earlier
    // "en".
    EXPECT_NE(Quelix("--lang en project --lang de --help").out.find("Aufruf:"), std::string::npos);
}

TEST(CliCompletion, ScriptsOfferEveryCommandAndAreValidShell) {
    TempDir dir;
    const auto top = Subcommands(Quelix("--lang en --help").out);
    const auto project = Subcommands(Quelix("--lang en project --help").out);
    // Both minimums guard against a help layout that Subcommands no longer parses, which would
    // make the loops below pass while checking nothing.
    ASSERT_GT(top.size(), 20u);
    ASSERT_TRUE(project.count("set") && project.count("get"));
    for (const char* shell : {"bash", "zsh"}) {
        const ProgramResult script = Quelix(std::string("--lang en completion ") + shell);
        ASSERT_EQ(script.rc, 0) << script.out;
        // The scripts are searched for each command written as "/name", and each project
        // subcommand as "/project/name".
        for (const auto& name : top)
            EXPECT_NE(script.out.find("/" + name), std::string::npos) << shell << ": " << name;
        for (const auto& name : project)
            EXPECT_NE(script.out.find("/project/" + name), std::string::npos) << shell << ": project " << name;
        const std::string path = (dir / shell).string();
        // The file is named after the shell, and the bash file is sourced again at the end of the
        // test.
        std::ofstream(path) << script.out;
        // If the shell is not installed only the syntax check is skipped; the script has already
        // been written.
        if (RunProgram(std::string("command -v ") + shell + " >/dev/null").rc != 0) continue;
        // -n parses the script without running it, so a script with a syntax error fails here.
        EXPECT_EQ(RunProgram(std::string(shell) + " -n " + path + " 2>&1").rc, 0) << shell;
    }
    // Completing "quelix project s" in bash offers the project commands that start with s.
    const std::string bash = (dir / "bash").string();
    // Sets COMP_WORDS and COMP_CWORD the way bash does while completing, calls the script's
    // _quelix, and prints COMPREPLY joined by blanks.
    const ProgramResult offered = RunProgram(
        "bash -c 'source " + bash + "; COMP_WORDS=(quelix project s); COMP_CWORD=2; _quelix; echo \"${COMPREPLY[*]}\"'");
    // The project subcommands starting with s are expected in this order, with nothing else.
    EXPECT_EQ(offered.out, "show set\n");
}

TEST(CliPorts, ListsTheSimulatorsPortWhileItRuns) {
    const std::string sim = std::string(QX_BINARY_DIR) + "/sim/quelix-sim";
    // Both the simulator and quelix get runtime as XDG_RUNTIME_DIR, so the announcement is written
    // to and read from a directory of this test alone.
    TempDir runtime, links;
    const std::string link = (links / "sim-port").string();
    const std::string env = "XDG_RUNTIME_DIR=" + runtime.path().string() + " ";
    // The child sets the variable and replaces itself with the simulator; if exec fails it ends
    // with 127 without running the rest of the test.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        ::execl(sim.c_str(), sim.c_str(), "--link", link.c_str(), "--devices", "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits at most 300 × 10 ms = 3 s for the simulator's announcement directory to appear, then
    // 50 ms more for it to be filled.
    for (int i = 0; i < 300 && !std::filesystem::exists(runtime / "quelix-sim"); ++i) ::usleep(10'000);
    ::usleep(50'000);
    // The VAR=value prefix sets the variable only for this one command run by the shell.
    const ProgramResult all = RunProgram(env + kQuelix + " --lang en ports --all");
    const ProgramResult plain = RunProgram(env + kQuelix + " --lang en ports");
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // An rfind at position 0 that returns 0 means the output starts with the header line.
    EXPECT_EQ(all.out.rfind("PORT\tSTABLE NAME\tADAPTER\tACCESS\n", 0), 0u) << all.out;
    // The simulated port shows '-' as its stable name, the simulator and its device count as the
    // adapter, and "simulated" as its access.
    EXPECT_NE(all.out.find(link + "\t-\tquelix-sim, 2 devices\tsimulated\n"), std::string::npos) << all.out;
    // Without --all the simulated port is not listed.
    EXPECT_EQ(plain.out.find(link), std::string::npos) << plain.out;
    // The reading after SIGTERM and waitpid is taken only once the simulator has exited.
    const ProgramResult after = RunProgram(env + kQuelix + " --lang en ports --all");
    EXPECT_EQ(after.out.find(link), std::string::npos) << "announcement left behind\n" << after.out;
    // is_empty requires the directory still to exist, so the simulator must remove only its
    // announcement, not the directory.
    EXPECT_TRUE(std::filesystem::is_empty(runtime / "quelix-sim"));
}

}  // namespace
}  // namespace qx::test
