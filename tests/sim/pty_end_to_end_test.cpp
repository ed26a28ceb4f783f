// The real termios port against the simulated bus on a pseudo-terminal, and the two programs together.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/device_link.h"
#include "link/posix_serial_port.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "run_program.h"

namespace qx::sim {
namespace {

// The PC side of the link on a real port through termios, in English.
struct TermiosLink {
    // The language is set to English here so the message texts the tests below look for, such as
    // ERR9141 and COM1020, come out in English.
    explicit TermiosLink(const std::string& path) {
        ctx.lang = Lang::En;
        link.SetPortName(path);
    }
    LinkContext ctx;
    PostQueue post;
    ScriptedDialogs dialogs;
    // DeviceLink is built from a factory that makes a PosixSerialPort for each port name it opens.
    // The members are built in declaration order, so ctx, post and dialogs already exist when link
    // takes them; link must stay the last member.
    DeviceLink link{[](const std::string& n) { return std::make_unique<PosixSerialPort>(n); }, ctx, post, dialogs};
};

// Two simulated devices are on the bus and device 2 is marked connected, so MakeConnection is
// expected to report address 2 and a bus of two devices.
TEST(PtyEndToEnd, ConnectAndInfoThroughTermios) {
    SimBus bus;
    AddDefaultDevices(bus, 2);
    bus.SetConnected(2);
    PtyLink pty;
    SimRunner runner(bus, pty);
    runner.Start();

    TermiosLink side(pty.slavePath());
    // The binding names follow the declaration order of TermiosLink's members.
    auto& [ctx, post, dialogs, link] = side;
    auto log = std::make_shared<MemoryLogSink>();
    link.Log().SetSink(log);

    link.EvaluatePortState();
    ASSERT_EQ(link.actPortState(), tPrtConnected);
    EXPECT_EQ(link.MakeConnection(nullptr, true), CmdAck);
    EXPECT_EQ(ctx.ConnectedDevAdr, 2);
    EXPECT_EQ(ctx.DevicesOnBus, 2);
    // The port is opened per operation: close and reopen between the reads.
    for (int adr : {1, 2}) {
        TDevCfg cfg;
        ASSERT_TRUE(link.ReadDeviceInfo(cfg, adr, nullptr)) << adr;
        EXPECT_EQ(cfg.deviceInfo.DeviceId, adr == 1 ? "QX0000000001" : "QX0000000002");
        link.CloseConnectionOk();
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // The pseudo-terminal has no low-latency mode. This is expected only as a log line, since the
    // dialogs checked just above stay empty.
    EXPECT_TRUE(log->Contains("COM1020 low latency not supported"));
    runner.Stop();
}

// Two ports on the same path: while `a` holds it the second Open reports Busy, and once `a` is
// closed the same object opens.
TEST(PtyEndToEnd, SecondOpenOfABusyPortIsRefused) {
    PtyLink pty;
    PosixSerialPort a(pty.slavePath()), b(pty.slavePath());
    ASSERT_TRUE(a.Open().ok());
    EXPECT_EQ(b.Open().error, PortOpenError::Busy);
    a.Close();
    EXPECT_TRUE(b.Open().ok());
}

// A port another program holds says so once; no "not available" contradicts it.
TEST(PtyEndToEnd, PortInUseIsReportedAsInUseOnly) {
    PtyLink pty;
    PosixSerialPort other(pty.slavePath());
    ASSERT_TRUE(other.Open().ok());
    TermiosLink side(pty.slavePath());
    auto& [ctx, post, dialogs, link] = side;
    link.EvaluatePortState();
    TDevCfg cfg;
    // The read fails because `other` still holds the port. Exactly one dialog must appear, and no
    // queued post may carry the ERR9129 "not available" text.
    EXPECT_FALSE(link.ReadDeviceInfo(cfg, 1, nullptr));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("ERR9141 The port " + pty.slavePath() + " is in use"), std::string::npos)
        << dialogs.shown[0].text;
    for (const auto& p : post.TakeAll()) EXPECT_EQ(p.text.find("ERR9129"), std::string::npos) << p.text;
}

// On a pseudo-terminal a CTS query may come back as unsupported but must not fail, and a baud rate
// of 256000 is accepted and read back unchanged.
TEST(PtyEndToEnd, ModemLinesOfAPseudoTerminalAreNotSupported) {
    PtyLink pty;
    PosixSerialPort a(pty.slavePath());
    ASSERT_TRUE(a.Open().ok());
    bool cts = false;
    EXPECT_NE(a.GetCts(cts), ModemLineResult::Failed);
    EXPECT_TRUE(a.SetBaudRate(256000));
    EXPECT_EQ(a.BaudRate(), 256000);
}

TEST(Programs, SimulatorAndInfoCommand) {
    const std::string bin = QX_BINARY_DIR;
    const std::string sim = bin + "/sim/quelix-sim", cli = bin + "/cli/quelix";
    // Builds without the two programs skip the test instead of failing it.
    if (::access(sim.c_str(), X_OK) != 0 || ::access(cli.c_str(), X_OK) != 0) GTEST_SKIP() << "programs not built";
    // The process id in the path keeps test runs that happen at the same time apart.
    const std::string linkPath = "/tmp/quelix-sim-test-" + std::to_string(::getpid());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // In the child the simulator replaces this process. `_exit(127)` is reached only if `execl`
    // fails, and it leaves the parent's buffers and exit handlers alone.
    if (pid == 0) {
        ::execl(sim.c_str(), sim.c_str(), "--link", linkPath.c_str(), "--devices", "3", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // This waits at most 200 × 10 ms = 2 s for the simulator to create its link path.
    for (int i = 0; i < 200 && ::access(linkPath.c_str(), F_OK) != 0; ++i) ::usleep(10'000);
    const auto [status, out] = test::RunProgram(cli + " --lang en --port " + linkPath + " info --address 3");
    ::kill(pid, SIGTERM);
    int simStatus = 0;
    ::waitpid(pid, &simStatus, 0);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("DeviceId: QX0000000003"), std::string::npos) << out;
    EXPECT_NE(out.find("Build: 211126.0000"), std::string::npos) << out;
    EXPECT_TRUE(WIFEXITED(simStatus) && WEXITSTATUS(simStatus) == 0);
    EXPECT_NE(::access(linkPath.c_str(), F_OK), 0);  // the symlink is gone
}

}  // namespace
}  // namespace qx::sim
