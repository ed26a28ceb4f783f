// The live stream commands against the simulated device on a pseudo-terminal: quelix trace
// record and quelix debug as built, and the start-up text seen at 115200 baud.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/device_link.h"
#include "link/posix_serial_port.h"
#include "model/codepage.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "trace/device_id_collector.h"
#include "trace/trace_decoders.h"
#include "trace/trace_recording.h"
#include "run_program.h"
#include "trace_pane_text.h"

namespace qx::test {
namespace {

using CliResult = ProgramResult;

// Path of the built quelix program. SetUp skips every test when it is not executable.
const std::string kQuelix = std::string(QX_BINARY_DIR) + "/cli/quelix";

CliResult Quelix(const std::string& args) {
    // stderr goes to /dev/null, so r.out holds stdout only.
    return RunProgram(QuelixCommand(args + " 2>/dev/null"));
}

// The decoded lines of a saved pane, without their time: all between the header and the end
// block. Each is one line of the file, control characters named, none raw.
std::vector<std::string> DecodedLines(const std::string& pane) {
    const std::vector<std::string> all = Lines(pane);
    const auto version = std::find(all.begin(), all.end(), "TraceVersion: trcVersion2");
    std::vector<std::string> out;
    // The version line and the line after it begin the pane, and the last three lines are the end
    // block. With fewer than five lines from the version line on, there are no decoded lines.
    if (version == all.end() || all.end() - version < 5) return out;
    for (auto it = version + 2; it != all.end() - 3; ++it) {
        EXPECT_TRUE(Stamped(*it)) << *it;
        // No byte from 0 to 0x1F may remain in a saved line.
        EXPECT_EQ(std::count_if(it->begin(), it->end(), [](char c) { return c >= 0 && c < 0x20; }), 0) << *it;
        out.push_back(WithoutTime(*it));
    }
    return out;
}

// The lines `quelix trace decode --text-only` prints, without file offset and time.
std::vector<std::string> OfflineLines(const std::string& decoder, const std::filesystem::path& file) {
    const CliResult r = Quelix("trace decode --text-only --decoder " + decoder + " " + file.string());
    EXPECT_EQ(r.rc, 0);
    std::vector<std::string> out;
    // The first 10 characters are the file offset and are dropped. std::min keeps substr in range
    // for shorter lines.
    for (const auto& l : Lines(r.out)) out.push_back(WithoutTime(l.substr(std::min<std::size_t>(l.size(), 10))));
    return out;
}

// Each test gets a simulated bus with four default devices, a pseudo-terminal, and a temporary
// folder named by process id. The tests set up the bus before calling Start, which runs the
// simulator on the terminal.
class LiveStreams : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(kQuelix.c_str(), X_OK) != 0) GTEST_SKIP() << "quelix not built";
        sim::AddDefaultDevices(bus, 4);
        dir = std::filesystem::temp_directory_path() / ("qx_trace_e2e_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void Start() {
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
        // The trailing space lets the command words be appended directly.
        port = "--port " + pty.slavePath() + " ";
    }
    void NewFirmware() {
        // Gives every device a newer build text. With the default build, trace record is refused,
        // as the firmware test below shows.
        for (auto& d : bus.devices()) d.buildText = "Jan 15 2024 12:00:00";
    }
    void TearDown() override {
        // runner is null when SetUp skipped the test or Start was never called.
        if (runner) runner->Stop();
        std::filesystem::remove_all(dir);
    }

    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    std::string port;
    std::filesystem::path dir;
};

struct RecordCase {
    sim::TraceKind simKind;
    const char* args;
    const char* decoder;   // what decodes the saved file offline
    const char* expected;  // in a readable line
};

// Each decoder's stream recorded live; the saved raw file decoded offline by `trace decode`
// gives the lines of the saved text file, however the bytes arrived live.
TEST_F(LiveStreams, TraceRecordDecodesLiveAndSavesWhatDecodesTheSameOffline) {
    // Six streams are recorded, each to its own base run0 to run5, one second each.
    NewFirmware();
    Start();
    const RecordCase cases[] = {
        {sim::TraceKind::Auto, "", "default", "RX < <ACK><STX>M0001/01 Rauch Lager 2<ETX>"},
        {sim::TraceKind::Auto, "--interface vexo", "redbus", "<HB>"},
        {sim::TraceKind::Auto, "--interface espa", "espa", "TX > 1<ENQ>"},
        {sim::TraceKind::Gsm, "--interface espa", "espa", "TX > AT+CPIN?<CR>"},
        {sim::TraceKind::Esser, "--decoder esser", "esser", "RX <  <1C><1C>M0001/01 Rauch Lager 2TT"},
        {sim::TraceKind::Flex, "--decoder flex --hex-only", "flex", "CSOK"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Set before each recording, so each run streams the kind its case names.
        bus.SetTraceKind(c.simKind);
        const auto base = dir / ("run" + std::to_string(run++));
        const CliResult r = Quelix(port + "trace record --seconds 1 -o " + base.string() + " " + c.args);
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("Device ID    : QX0000000001"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("TraceVersion: trcVersion2"), std::string::npos);
        EXPECT_NE(r.out.find("Trace ended  : "), std::string::npos);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;

        const TraceFileNames names = TraceFileNamesOf(base);
        const std::string raw = ReadFile(names.raw);
        // The raw file begins with the version tag; the rest is the bytes as received.
        ASSERT_TRUE(raw.starts_with("trcVersion2")) << raw.substr(0, 20);
        ASSERT_GT(raw.size(), 200u);
        const std::vector<std::string> live = DecodedLines(ReadFile(names.text));
        ASSERT_GT(live.size(), 5u);
        // The hex pane has as many decoded lines as the text pane.
        EXPECT_EQ(DecodedLines(ReadFile(names.hex)).size(), live.size());

        // At most the lines pending at the stop (one a channel) come on top offline.
        const std::vector<std::string> offline = OfflineLines(c.decoder, names.raw);
        // Offline decoding may add up to two lines, flushed at the end of the file. The first
        // live.size() lines must match exactly.
        ASSERT_GE(offline.size(), live.size());
        EXPECT_LE(offline.size(), live.size() + 2);
        for (std::size_t i = 0; i < live.size(); ++i) ASSERT_EQ(offline[i], live[i]) << i;
    }
}

TEST_F(LiveStreams, FirmwareBeforeSeptember2023IsRefusedWithoutStartingTheTrace) {
    Start();  // the default devices carry a 2021 build
    const auto base = dir / "old";
    // The refusal goes to stderr, the header would go to stdout: both are read.
    const CliResult r = RunProgram(QuelixCommand(port + "trace record --seconds 1 -o " + base.string() + " 2>&1"));
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("ERR3050"), std::string::npos) << r.out;
    // The header belongs to a trace that runs: none for a refused one.
    EXPECT_EQ(r.out.find("TraceVersion:"), std::string::npos) << r.out;
    // The refused trace never started a stream on the bus and created no raw file.
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);
    EXPECT_FALSE(std::filesystem::exists(TraceFileNamesOf(base).raw));
}

TEST_F(LiveStreams, DebugLinesAreStampedAndBusReportsReachTheStatus) {
    Start();
    const auto file = dir / "debug.txt";
    const CliResult r = Quelix(port + "debug --options msg,vexo-data --seconds 2 -o " + file.string());
    ASSERT_EQ(r.rc, 0) << r.out;
    const auto lines = Lines(r.out);
    // stamped means a MSG line was found once its time is removed. badChannel and badData are the
    // two bus reports the simulator sends.
    bool stamped = false, badChannel = false, badData = false;
    for (const auto& l : lines) {
        stamped |= WithoutTime(l).starts_with("MSG  Alarm Gruppe ");
        badChannel |= l.starts_with("ERR3000 Channel or address error >") && l.find(" VEXO CH3 ") != std::string::npos;
        badData |= l.starts_with("ERR3001 Invalid data >");
    }
    EXPECT_TRUE(stamped) << r.out;
    EXPECT_TRUE(badChannel) << r.out;
    EXPECT_TRUE(badData) << r.out;
    EXPECT_NE(r.out.find(" DEBUG End      >------------------------<"), std::string::npos);
    // Four devices report each other on both channels: four rows, none dead.
    const auto status = std::find(lines.begin(), lines.end(), "VEXOBus Status");
    ASSERT_NE(status, lines.end()) << r.out;
    // The status title, one more line, then one row per device: 2 + 4.
    ASSERT_EQ(lines.end() - status, 2 + 4) << r.out;
    for (auto it = status + 2; it != lines.end(); ++it) EXPECT_EQ(it->find("tot"), std::string::npos) << *it;
    // The output file holds every stdout line except the six of the status block.
    EXPECT_EQ(Lines(ReadFile(file)).size() + 2 + 4, lines.size());
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);  // the stop command arrived
}

TEST_F(LiveStreams, OldFirmwareGetsTheOlderDebugStartAfterTheTimeout) {
    bus.SetOldDebugFirmware(true);
    Start();
    const CliResult r = Quelix("--yes " + port + "debug --options msg --seconds 3");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::size_t info = r.out.find("INF3000 RECEIVE INFO >Device does not recognize the start parameters<");
    ASSERT_NE(info, std::string::npos) << r.out;
    // The MSG line is searched for after the INF3000 line, so messages still arrive once the older
    // start is used.
    EXPECT_NE(r.out.find("MSG  Alarm Gruppe ", info), std::string::npos) << r.out;
}

TEST_F(LiveStreams, CtrlCSendsTheStopCommandAndKeepsWhatWasRecorded) {
    NewFirmware();
    Start();
    const std::string base = (dir / "interrupted").string(), debugFile = (dir / "interrupted.log").string();
    const std::vector<std::vector<std::string>> commands = {{"trace", "record", "-o", base},
                                                            {"debug", "--options", "bmz-info", "-o", debugFile}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> argv = {kQuelix, "--lang", "en", "--port", pty.slavePath()};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string out = (dir / "out.txt").string();
        // For each command, a child runs quelix with stdout and stderr in out.txt. The parent
        // waits for the stream, lets it run, then interrupts it.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            std::vector<char*> cargv;
            // std::string::data() is non-const from C++17 on, which execv's char* argv needs.
            for (auto& a : argv) cargv.push_back(a.data());
            cargv.push_back(nullptr);
            ::execv(cargv[0], cargv.data());
            ::_exit(127);
        }
        // Waits up to 500 × 10 ms = 5 s for the simulator to see a stream start, then lets it run
        // 0.3 s before SIGINT.
        for (int i = 0; i < 500 && bus.stream() == sim::StreamKind::None; ++i) ::usleep(10'000);
        EXPECT_NE(bus.stream(), sim::StreamKind::None);
        ::usleep(300'000);
        ::kill(pid, SIGINT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // After SIGINT the child must exit normally with 0, and the bus must be back to no stream:
        // the stop command was sent.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
        EXPECT_EQ(bus.stream(), sim::StreamKind::None);
    }
    // What was recorded before the interrupt is kept: raw bytes, the text file's end block, and
    // the debug file's lines.
    EXPECT_GT(ReadFile(TraceFileNamesOf(base).raw).size(), 100u);
    EXPECT_NE(ReadFile(TraceFileNamesOf(base).text).find("Trace ended  : "), std::string::npos);
    EXPECT_NE(ReadFile(debugFile).find("BMZ  I Poll ok "), std::string::npos);
}

TEST_F(LiveStreams, PowerUpTextGivesTheDeviceIdAt115200ThenCommandsWork) {
    // bus.PowerUp is called before Start.
    bus.PowerUp();
    Start();
    LinkContext ctx;
    PostQueue post;
    ScriptedDialogs dialogs;
    DeviceLink link([](const std::string& n) { return std::make_unique<PosixSerialPort>(n); }, ctx, post, dialogs);
    link.SetPortName(pty.slavePath());
    ASSERT_TRUE(link.ReadDeviceIdStart());
    EXPECT_EQ(link.Port().BaudRate(), 115200);

    DeviceIdCollector ids;
    std::vector<std::string> seen;
    ids.onLine = [&](const std::string& l) { seen.push_back(l); };
    StreamPump pump;
    pump.onBytes = [&](std::string_view b) { ids.Feed(b); };
    pump.stop = [&] { return ids.IdFound(); };
    pump.durationMs = 5000;
    // Bytes are pumped into the collector until IdFound makes stop return true. Stopped, rather
    // than a timeout, shows the ID came within the 5000 ms.
    EXPECT_EQ(PumpStream(link.Port(), SystemClock::Instance(), pump), StreamEnd::Stopped);
    EXPECT_EQ(ids.DeviceId(), "QX0000000001");
    EXPECT_FALSE(seen.empty());
    for (const auto& l : seen) EXPECT_FALSE(l.empty());
    link.ReadDeviceIdStopp();

    // After ReadDeviceIdStopp, the same link is expected to report a connected port and answer a
    // normal ReadDeviceInfo.
    link.EvaluatePortState();
    EXPECT_EQ(link.actPortState(), tPrtConnected);
    TDevCfg cfg;
    EXPECT_TRUE(link.ReadDeviceInfo(cfg, 0, nullptr));
    EXPECT_EQ(cfg.deviceInfo.DeviceId, "QX0000000001");
    link.CloseConnectionOk();
    // CloseConnectionOk leaves the bus with no stream running.
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);
}

}  // namespace
}  // namespace qx::test
