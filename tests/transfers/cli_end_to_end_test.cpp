// The quelix commands of the transfers against the simulated bus on a pseudo-terminal.
#include <cstdio>

#include <gtest/gtest.h>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "run_program.h"

namespace qx::test {
namespace {

using CliResult = ProgramResult;

// Runs the command-line program with stderr merged into stdout.
CliResult Quelix(const std::string& args) {
    return RunProgram(QuelixCommand(args + " 2>&1"));
}

class CliEndToEnd : public ::testing::Test {
protected:
    // The one device gets a name and a first user with a password. The log store gets one message
    // row for address 1. The runner is created after all handlers are installed.
    void SetUp() override {
        sim::AddDefaultDevices(bus, 1);
        bus.devices()[0].data.cfg.deviceConf.szDeviceName = "Pforte";
        bus.devices()[0].data.cfg.deviceInfo.BlueUserArr[0] = {"anna", "Kennwort1", true};
        sim::InstallBlockHandlers(bus);
        auto logs = std::make_shared<sim::DeviceLogStore>();
        logs->messages[1] = {blocks::TMessageRow{"00000000012", "004", 'A', "Halle", "Nord", "Tor", 7, std::nullopt}};
        sim::InstallDeviceLogHandlers(bus, logs);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
        port = " --port " + pty.slavePath() + " ";
    }
    void TearDown() override { runner->Stop(); }

    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    std::string port;
};

// The config must come out as JSON with the device name. The user list must show the user name but
// not the password.
TEST_F(CliEndToEnd, ReadBlockPrintsTheRecordWithSecretsMasked) {
    const CliResult cfg = Quelix(port + "read-block config --json");
    EXPECT_EQ(cfg.rc, 0) << cfg.out;
    EXPECT_NE(cfg.out.find("\"szDeviceName\": \"Pforte\""), std::string::npos) << cfg.out;

    const CliResult users = Quelix(port + "read-block bluetooth");
    EXPECT_EQ(users.rc, 0) << users.out;
    EXPECT_NE(users.out.find("0.szUser: anna"), std::string::npos) << users.out;
    EXPECT_EQ(users.out.find("Kennwort1"), std::string::npos) << users.out;
}

// The message row appears in the list and the clock check reports a deviation. After
// clear-messages with --yes, a second listing must report 0 messages.
TEST_F(CliEndToEnd, MessagesClockAndClear) {
    const CliResult msgs = Quelix(port + "messages");
    EXPECT_EQ(msgs.rc, 0) << msgs.out;
    EXPECT_NE(msgs.out.find("ALARM\tHalle"), std::string::npos) << msgs.out;
    const CliResult clock = Quelix(port + "clock check");
    EXPECT_EQ(clock.rc, 0) << clock.out;
    // The device clock runs with the PC; a second may tick between the two readings.
    EXPECT_NE(clock.out.find("Device clock deviation "), std::string::npos) << clock.out;
    EXPECT_EQ(Quelix(port + "--yes clear-messages").rc, 0);
    const CliResult after = Quelix(port + "messages");
    EXPECT_NE(after.out.find("Number of Messages Read: 0"), std::string::npos) << after.out;
}

}  // namespace
}  // namespace qx::test
