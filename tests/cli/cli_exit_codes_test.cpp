// quelix as a script sees it: the exit code and the first line of what it prints, for each kind of
// outcome, against the simulated bus and against a port nobody answers on.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "device_log_handlers.h"
#include "pty_link.h"
#include "run_program.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::test {
namespace {

std::string Replaced(std::string s, const std::string& key, const std::string& value) {
    for (std::size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

std::string FirstLine(const std::string& out) {
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

class CliExitCodes : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 3);
        logs = std::make_shared<sim::DeviceLogStore>();
        sim::InstallDeviceLogHandlers(bus, logs);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
    }
    void TearDown() override { runner->Stop(); }

    // {port}: the simulated bus of three devices; {silent}: a port without a device.
    ProgramResult Quelix(const std::string& args) {
        const std::string line = Replaced(Replaced(args, "{port}", pty.slavePath()), "{silent}", silent.slavePath());
        return RunProgram(QuelixCommand(line + " 2>&1"));
    }
    std::string Expanded(const std::string& s) { return Replaced(s, "{port}", pty.slavePath()); }

    sim::SimBus bus;
    sim::PtyLink pty, silent;
    std::shared_ptr<sim::DeviceLogStore> logs;
    std::unique_ptr<sim::SimRunner> runner;
};

TEST_F(CliExitCodes, EachOutcomeHasItsCodeAndFirstLine) {
    struct Case {
        std::string args;
        int rc;
        std::string firstLine;  // the line starts with this
    } cases[] = {
        {"", 2, "Usage: quelix [OPTIONS] COMMAND [ARGS]"},
        {"--bogus", 2, "ERR9285 Wrong command line: The following argument was not expected: --bogus"},
        {"--port {port} info --address x", 2, "ERR9285 Wrong command line: --address: "},
        {"trace", 2, "ERR9285 Wrong command line: "},
        {"--help", 0, "quelix "},
        {"--port /nonexistent/ttyQX9 info", 4, "ERR9142 The port /nonexistent/ttyQX9 does not exist"},
        {"--port {silent} info", 4, "ERR9123 Device 0 does not answer."},
        {"--port {port} info --address 5", 4, "ERR9281 Address 5 is not on the bus (3 devices)."},
        {"--port {port} read-block config --address 7", 4, "ERR9281 Address 7 is not on the bus (3 devices)."},
        {"--port {port} clear-messages < /dev/null", 2, "Delete the stored messages of every device of the bus on {port}?"},
        {"--port {port} reboot --address 2 < /dev/null", 2, "Restart device 2 on {port}?"},
        {"--no --port {port} clear-messages", 1, "Delete the stored messages of every device of the bus on {port}?"},
        {"--yes --port {port} clear-messages --address 2", 0, "Deleted: the stored messages of device 2 on {port}"},
    };
    for (const auto& c : cases) {
        const ProgramResult r = Quelix(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_TRUE(FirstLine(r.out).starts_with(Expanded(c.firstLine))) << c.args << "\n" << r.out;
        // What the user reads names no function of the link and no Windows port.
        EXPECT_EQ(r.out.find("COM "), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("READ_"), std::string::npos) << c.args << "\n" << r.out;
    }
    // Only the confirmed clear reached a device, and only the one named.
    EXPECT_EQ(logs->clears, 1);
}

TEST_F(CliExitCodes, RefusalAndDeclineSayWhatToDo) {
    const ProgramResult refused = Quelix("--port {port} clear-messages < /dev/null");
    EXPECT_NE(refused.out.find("ERR9283 Nothing done, not a terminal: use --yes"), std::string::npos) << refused.out;
    const ProgramResult declined = Quelix("--no --port {port} reboot --address 1");
    EXPECT_NE(declined.out.find("INF9284 Nothing done: answered No."), std::string::npos) << declined.out;
    const ProgramResult german = RunProgram(std::string(QX_BINARY_DIR) + "/cli/quelix --lang de --port " +
                                            pty.slavePath() + " clear-messages < /dev/null 2>&1");
    EXPECT_EQ(german.rc, 2) << german.out;
    EXPECT_NE(german.out.find("ERR9283 Nichts ausgeführt, kein Terminal: --yes angeben"), std::string::npos)
        << german.out;
    EXPECT_EQ(logs->clears, 0);
}

TEST_F(CliExitCodes, AWaitOnATerminalShowsWhatItWaitsFor) {
    // `script` gives the command a terminal; a port nobody answers on makes it wait.
    const std::string cmd = Replaced(QuelixCommand("--port {silent} info"), "{silent}", silent.slavePath());
    const ProgramResult r = RunProgram("timeout -s INT 4 script -qec '" + cmd + "' /dev/null");
    EXPECT_NE(r.out.find("Device: waiting for device 0 to answer, 1 s"), std::string::npos) << r.out;
}

TEST_F(CliExitCodes, CtrlCEndsWithOneLineAnd130) {
    // A read from a port nobody answers on waits for the connection: Ctrl-C meets it there.
    const std::string cmd = Replaced(QuelixCommand("--port {silent} read-texts --address 1"), "{silent}", silent.slavePath());
    // The first Ctrl-C lets the exchange under way end; a second one quits at once.
    for (const std::string second : {"", "sleep 0.2; kill -INT $p;"}) {
        const ProgramResult r = RunProgram("(" + cmd + " 2>&1 & p=$!; sleep 3; kill -INT $p; " + second + " wait $p)");
        EXPECT_EQ(r.rc, 130) << second << r.out;
        EXPECT_EQ(r.out, "INF9287 Cancelling: the exchange under way ends first (Ctrl-C again quits at once).\n"
                         "ERR9282 Cancelled (Ctrl-C): the command did not finish. Run it again to complete it.\n")
            << second;
    }
}

}  // namespace
}  // namespace qx::test
