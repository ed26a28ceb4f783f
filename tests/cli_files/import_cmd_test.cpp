// quelix import as a user runs it: rows into a device of a project file, counts, dry run, the
// questions of the keyword reader answered by --yes/--no, and what it refuses.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "model/project_file_reader.h"
#include "run_program.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// Ends in '/' so that a bare file name can be appended.
const std::string kImportData = std::string(QX_TEST_DATA_DIR) + "/import/";

// Reads the file as bytes, so that before and after can be compared for any change at all.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ImportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the built binary every test is skipped rather than failed.
        if (::access((std::string(QX_BINARY_DIR) + "/cli/quelix").c_str(), X_OK) != 0) GTEST_SKIP() << "not built";
        // The process id in the name keeps concurrent runs from sharing or deleting each other's
        // directory.
        dir = fs::temp_directory_path() / ("qx_import_cmd_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        project = (dir / "p.qpf").string();
        const auto made = Run("project new " + project + " --reproducible");
        ASSERT_EQ(made.rc, 0) << made.out;
    }
    void TearDown() override { fs::remove_all(dir); }

    // stdin from /dev/null means there is no terminal to ask on; the questions are settled only by
    // --yes or --no.
    static ProgramResult Run(const std::string& args) { return RunProgram(QuelixCommand(args + " </dev/null 2>&1")); }
    std::string Import(const std::string& options, const std::string& file) const {
        // --device 1 is the project's first device, which Texts reads as devices[0].
        return "import " + options + " " + kImportData + file + " --project " + project + " --device 1";
    }
    // Texts loads the project file and returns the first device's text list, or an empty list when
    // the project has no device.
    std::vector<TFatDataType> Texts(const std::string& path) const {
        ProjectState s;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(LoadProjectFile(s, path, {}).status, LoadStatus::Ok);
        return s.devices.empty() ? std::vector<TFatDataType>{} : s.devices[0]->FatTexte;
    }

    fs::path dir;
    std::string project;
};

TEST_F(ImportCommand, AddsRowsSavesUnlessDryRunAndCountsDuplicatesTheSecondTime) {
    const std::string before = Bytes(project);
    // Taken before the import, this count is also the index of the first imported row in the saved
    // list.
    const std::size_t rowsBefore = Texts(project).size();

    // Two rows of the file the editor would refuse (no detector; detector 345): left out with a warning.
    const auto dry = Run(Import("--source tabcon --dry-run", "tabcon.tkd"));
    // Exit 3 means done with warnings; the dry run prints the rows it would add, tab-separated,
    // without saving.
    EXPECT_EQ(dry.rc, 3) << dry.out;
    EXPECT_NE(dry.out.find("WRN9316 2 rows of the file were not taken"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("12\t3\tHalle Nord\tEingang West\t\n7\t1\tBüro 1. OG\t"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("2 texts imported, 0 duplicates"), std::string::npos) << dry.out;
    EXPECT_EQ(Bytes(project), before);

    // --first-row 2 skips the file's first line.
    const auto text = Run(Import("--source text --separator semicolon --first-row 2 --dry-run", "texte.csv"));
    EXPECT_EQ(text.rc, 0) << text.out;
    // The blanks around "Halle" are kept as they stand in the file.
    EXPECT_NE(text.out.find("12\t3\t Halle \tNord\tSüd\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("4 texts imported, 0 duplicates"), std::string::npos) << text.out;

    const std::string out = (dir / "out.qpf").string();
    const std::string esser = "--source esser --esser-mode 3 --control-lines --selection detectors";
    // -o saves the result to a second file and leaves the project file as it was.
    const auto first = Run(Import(esser + " -o " + out, "esser.csv"));
    EXPECT_EQ(first.rc, 0) << first.out;
    EXPECT_NE(first.out.find("3 texts imported, 0 duplicates"), std::string::npos) << first.out;
    EXPECT_EQ(Bytes(project), before) << "-o leaves the project file alone";
    const auto texts = Texts(out);
    // The three rows are appended after the existing ones, in the file's order: the first at
    // rowsBefore, the last at the end.
    ASSERT_EQ(texts.size(), rowsBefore + 3);
    EXPECT_EQ(texts[rowsBefore].AlText1, "AM 1/3");
    EXPECT_EQ(texts[rowsBefore].AlText2, "rechts");
    EXPECT_EQ(texts.back().sMelder, "64");

    // Importing the same file into out again finds all three rows already there, so the count
    // stays at rowsBefore + 3.
    const auto second = Run("import " + esser + " " + kImportData + "esser.csv --project " + out + " --device 1");
    EXPECT_EQ(second.rc, 0) << second.out;
    EXPECT_NE(second.out.find("0 texts imported, 3 duplicates"), std::string::npos) << second.out;
    EXPECT_EQ(Texts(out).size(), rowsBefore + 3);
}

// A semicolon file read with the default comma makes whole lines into groups: none is taken, and the
// user hears why (done with warnings) instead of a project full of nonsense.
TEST_F(ImportCommand, RowsTheEditorWouldRefuseAreNotImported) {
    const std::string file = (dir / "semikolon.csv").string();
    // Read with the default comma, each line is one field; all three are refused, and the third
    // also carries an ESC sequence that must not be echoed.
    std::ofstream(file) << "5;1;Halle\n7;0;Flur\n9;1;\x1B[2Jweg\n";
    const auto r = Run("import --source text " + file + " --project " + project + " --device 1");
    EXPECT_EQ(r.rc, 3) << r.out;
    EXPECT_NE(r.out.find("WRN9316 3 rows of the file were not taken"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 texts imported"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << r.out;
}

TEST_F(ImportCommand, KeywordQuestionsAreAnsweredByYesAndNo) {
    const struct {
        const char* answer;
        const char* text1;
    } cases[] = {{"--yes", "1\t2\tTreppenhaus Nord Ebe\tKurz"}, {"--no", "1\t2\tTreppenhaus Nord Ebene 1\tKurz"}};
    for (const auto& c : cases) {
        // With --yes the over-long text is cut to its first 20 characters; with --no it is kept
        // whole. The warning is printed either way.
        const auto r = Run(std::string(c.answer) + " " + Import("--source algorex --dry-run", "algorex.cfg"));
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find(c.text1), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Text1 >Treppenhaus Nord Ebene 1< longer than 20 characters"), std::string::npos);
    }
}

// Each refusal exits with 2 before anything is written; the file's bytes are compared after all
// cases have run.
TEST_F(ImportCommand, RefusesWithoutTouchingTheProject) {
    const std::string before = Bytes(project);
    const struct {
        std::string args, says;
    } cases[] = {
        {Import("--source daitem", "missing.txt"), "ERR4901 File " + kImportData + "missing.txt not found"},
        {Import("--source tabcon --separator tab", "tabcon.tkd"), "ERR4903 The option --separator does not apply"},
        {Import("--source text --selection groups", "texte.csv"), "ERR4903 The option --selection does not apply"},
        {"import --source text " + kImportData + "texte.csv --project " + project + " --device 2", "ERR9146"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_EQ(r.rc, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    EXPECT_EQ(Bytes(project), before);
}

}  // namespace
}  // namespace qx::test
