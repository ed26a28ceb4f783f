// Files that quelix writes or reads where the user names them: the CSV exports of the device
// lists, the question before one is overwritten, and trace files that cannot be read.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "device_log_handlers.h"
#include "link/blocks/event_rows.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "run_program.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

TEST(CsvField, SeparatorsQuotesLineEndsAndFormulaStartsAreQuoted) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Halle Nord", "Halle Nord"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"say \"hi\"; go", "\"say \"\"hi\"\"; go\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"1-2", "1-2"},  // only a leading sign starts a formula
    };
    for (const auto& c : cases) EXPECT_EQ(blocks::CsvField(c.in), c.out) << c.in;
}

using CliResult = ProgramResult;

CliResult Quelix(const std::string& args) {
    // stdin from /dev/null: no terminal to ask on, so a question without --yes/--no is a No.
    return RunProgram(QuelixCommand(args + " </dev/null 2>&1"));
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class CliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access((std::string(QX_BINARY_DIR) + "/cli/quelix").c_str(), X_OK) != 0) GTEST_SKIP() << "not built";
        dir = fs::temp_directory_path() / ("qx_cli_files_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        sim::AddDefaultDevices(bus, 1);
        auto logs = std::make_shared<sim::DeviceLogStore>();
        logs->messages[1] = {blocks::TMessageRow{"00000000012", "004", 'A', "=1+1", "Halle;Nord", "@A1", 7, {}}};
        logs->events[1] = {{1, 0, "-X1 frei"}};
        sim::InstallDeviceLogHandlers(bus, logs);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
        port = "--port " + pty.slavePath() + " ";
    }
    void TearDown() override {
        if (runner) runner->Stop();
        fs::remove_all(dir);
    }

    fs::path dir;
    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    std::string port;
};

TEST_F(CliFiles, ListExportsQuoteWhatASpreadsheetWouldRunAndAskBeforeOverwriting) {
    struct Case {
        const char* command;
        const char* row;  // the start of the row's fields as the CSV holds them
    } cases[] = {
        {"messages", "00000000012;004;ALARM;\"'=1+1\";"},
        {"events", "1970.01.01 00:00:00;\"'-X1 frei\";"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const fs::path file = dir / (std::string(c.command) + ".csv");
        const std::string out = std::string(c.command) + " -o " + file.string();
        CliResult r = Quelix(port + out);
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(ReadFile(file).find(c.row), std::string::npos) << ReadFile(file);
        if (std::string(c.command) == "messages") {
            EXPECT_NE(ReadFile(file).find("\";\"Halle;Nord\";"), std::string::npos);
        }

        // An existing file stays unless the user says yes; without a terminal and without --yes nothing is asked.
        std::ofstream(file) << "keep";
        for (const auto& [answer, rc] : {std::pair{"", 2}, std::pair{"--no ", 1}}) {
            r = Quelix(answer + port + out);
            EXPECT_EQ(r.rc, rc) << r.out;
            EXPECT_NE(r.out.find("WARNING  Overwrite file " + file.string() + "?"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("INF9148 Not written: " + file.string()), std::string::npos) << r.out;
            EXPECT_EQ(ReadFile(file), "keep");
        }
        r = Quelix("--yes " + port + out);
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(ReadFile(file).find(c.row), std::string::npos);
    }
}

TEST_F(CliFiles, TraceDecodeOfWhatIsNoReadableFileFailsWithItsMessage) {
    const std::string cases[] = {
        dir.string(),                    // a folder
        (dir / "missing.TRC").string(),  // nothing there
        "/proc/self/mem",                // opens, but reading fails
    };
    for (const auto& path : cases) {
        const CliResult r = Quelix("trace decode " + path);
        EXPECT_EQ(r.rc, 1) << path << "\n" << r.out;
        EXPECT_NE(r.out.find("ERR3060 Cannot read the trace file " + path + " ("), std::string::npos) << r.out;
    }
}

// Output that cannot be written (a full disk) is said, not dropped in silence.
TEST_F(CliFiles, TraceDecodeIntoAFullTargetFailsWithItsMessage) {
    const fs::path file = dir / "lines.TRC";
    std::string bytes = "trcVersion2";
    for (int i = 0; i < 20000; ++i) {
        for (char c : std::string_view("\x02M0001/01 Rauch\x03\x10")) bytes += {'B', c};  // a telegram, tagged as sent
        bytes += "A\x06";                                                                 // and its ACK
    }
    std::ofstream(file, std::ios::binary) << bytes;
    const ProgramResult r = RunProgram(QuelixCommand("trace decode " + file.string() + " </dev/null 2>&1 >/dev/full"));
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("ERR3065 Cannot write the output ("), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qx::test
