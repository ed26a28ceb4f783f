// quelix-sim espa-peer and quelix espa-monitor together over a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include "run_program.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The programs must already be built under QX_BINARY_DIR; otherwise each test skips.
const std::string kSim = std::string(QX_BINARY_DIR) + "/sim/quelix-sim";
const std::string kCli = std::string(QX_BINARY_DIR) + "/cli/quelix";

bool ProgramsBuilt() { return ::access(kSim.c_str(), X_OK) == 0 && ::access(kCli.c_str(), X_OK) == 0; }

// A missing or unreadable file gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file is truncated and written in binary.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A program with stdout and stderr in files.
struct Child {
    pid_t pid = -1;
    fs::path out, err;

    // The paths are set before fork, so parent and child agree on them. The parent returns at once
    // with the pid. The child points stdout and stderr at the files and runs args[0] by its full
    // path, since execv does not search PATH. It exits 127 when exec fails.
    Child(const std::vector<std::string>& args, const fs::path& dir, const std::string& name)
        : out(dir / (name + ".out")), err(dir / (name + ".err")) {
        pid = ::fork();
        if (pid != 0) return;
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv;
        // execv takes non-const char pointers; the strings outlive the call.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The exit code, or -1 when it had to be killed after `bound`.
    int Wait(std::chrono::milliseconds bound) {
        // The loop polls every 20 ms without blocking. Past the bound it kills the child and reaps
        // it, so no zombie remains. A child ended by a signal also gives -1.
        const auto end = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The predicate is polled every 20 ms. The result is true as soon as it holds and false once the
// bound has passed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct Session {
    // The pid and the test name in the path keep parallel runs and separate tests apart. The
    // folder is wiped when the Session is created and when it is destroyed.
    fs::path dir = fs::temp_directory_path() / ("qx-espa-e2e-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The peer creates this link to its pseudo-terminal, and the monitor opens it as its port.
    fs::path link = dir / "line";
    std::string monOut, peerOut;
    // -2 means "not run", which sets it apart from exit codes and the -1 of a killed child.
    int monExit = -2, peerExit = -2;

    Session() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Session() { fs::remove_all(dir); }

    // Runs the peer with `script`, the monitor with `monitorArgs`; Ctrl-C to the monitor when the
    // peer's script is done.
    void Run(const std::string& script, const std::vector<std::string>& monitorArgs) {
        WriteFile(dir / "script.txt", script);
        Child peer({kSim, "espa-peer", "--lang", "en", "--script", (dir / "script.txt").string(), "--link",
                    link.string(), "--linger", "30000"},
                   dir, "peer");
        // The monitor cannot open the port before the peer has created the link.
        ASSERT_TRUE(WaitFor([&] { return fs::exists(link); }, 10s));
        std::vector<std::string> args{kCli, "--lang", "en", "--port", link.string(), "--log-dir", (dir / "logs").string(),
                                      "espa-monitor", "--seconds", "60", "--settings", (dir / "none.ini").string()};
        args.insert(args.end(), monitorArgs.begin(), monitorArgs.end());
        Child monitor(args, dir, "monitor");
        const bool scriptDone =
            WaitFor([&] { return ReadAll(peer.out).find("INF9197") != std::string::npos; }, 45s);
        ::kill(monitor.pid, SIGINT);
        monExit = monitor.Wait(15s);
        peerExit = peer.Wait(15s);
        monOut = ReadAll(monitor.out) + ReadAll(monitor.err);
        peerOut = ReadAll(peer.out) + ReadAll(peer.err);
        ASSERT_TRUE(scriptDone) << peerOut << "\n----\n" << monOut;
    }

    // The day's log of one kind ("bin", "hex", "esp", "log").
    std::string Log(const std::string& ext) const {
        for (const auto& e : fs::directory_iterator(dir / "logs" / "LOGESPA"))
            if (e.path().extension() == "." + ext) return ReadAll(e.path());
        ADD_FAILURE() << "no ." << ext << " log";
        return {};
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Before the second call, its block is corrupted once: the monitor NAKs it and the peer repeats
// it. The count check proves the refused block is not printed as a call. The hex and bin logs show
// the first call's bytes as received.
TEST(EspaPrograms, CallsAreAnsweredDecodedAndLoggedAndACorruptBlockIsRepeated) {
    if (!ProgramsBuilt()) GTEST_SKIP() << "programs not built";
    Session s;
    s.Run("poll\ncall 1=123 2=Fire detector 12 3=1\ncorrupt-bcc\ncall 1=456 2=St\xC3\xB6rung\n", {});
    EXPECT_EQ(s.peerExit, 0) << s.peerOut;
    EXPECT_EQ(s.monExit, 0) << s.monOut;
    for (const char* line : {"Call to pager       Pager Nr. >123<     Message >Fire detector 12<     Beep >1<",
                             "Call to pager       Pager Nr. >456<     Message >Störung<", "CS  ERROR  Soll ",
                             "TX: <NAK>", "CS  OK", "TX: <CAN>", "Recording stopped"})
        EXPECT_TRUE(Has(s.monOut, line)) << line << "\n" << s.monOut;
    // The block refused for its checksum is no call, only its acknowledged repeat; each line is printed once.
    const auto count = [&](const std::string& part) {
        int n = 0;
        for (std::size_t p = s.monOut.find(part); p != std::string::npos; p = s.monOut.find(part, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Pager Nr. >456<"), 1) << s.monOut;
    EXPECT_EQ(count("Recording started"), 1) << s.monOut;
    EXPECT_TRUE(Has(s.peerOut, "INF9197 Script finished: 3 delivered, 0 failed")) << s.peerOut;
    EXPECT_TRUE(Has(s.peerOut, "RX: <CAN>")) << s.peerOut;

    EXPECT_TRUE(Has(s.Log("log"), "Message >Störung<"));
    EXPECT_TRUE(Has(s.Log("esp"), "CS  ERROR  Soll "));
    EXPECT_TRUE(Has(s.Log("hex"), "RX: 01 31 02 31 1F 31 32 33 1E "));
    EXPECT_TRUE(Has(s.Log("bin"), "\x01" "1\x02" "1\x1F" "123\x1E" "2\x1F" "Fire detector 12"));
    for (const char* ext : {"bin", "hex", "esp", "log"}) EXPECT_TRUE(Has(s.Log(ext), "Recording started")) << ext;
}

// --gsm makes the monitor collect modem traffic. PIN 4711 must not appear in any output or log,
// either as text or as hex digits.
TEST(EspaPrograms, SmsIsCollectedByTheModemMonitorAndThePinStaysHidden) {
    if (!ProgramsBuilt()) GTEST_SKIP() << "programs not built";
    Session s;
    s.Run("pin 4711\ngsm-sms +4912345 Brand in Halle 3\n", {"--gsm"});
    EXPECT_EQ(s.peerExit, 0) << s.peerOut;
    EXPECT_EQ(s.monExit, 0) << s.monOut;
    EXPECT_TRUE(Has(s.monOut, "  SMS to :  +4912345     Text >Brand in Halle 3<")) << s.monOut;
    EXPECT_TRUE(Has(s.Log("log"), "  SMS to :  +4912345     Text >Brand in Halle 3<"));
    EXPECT_TRUE(Has(s.monOut, "AT+CPIN=****")) << s.monOut;
    for (const std::string& text : {s.monOut, s.peerOut, s.Log("bin"), s.Log("hex"), s.Log("esp"), s.Log("log")})
        EXPECT_FALSE(Has(text, "4711") || Has(text, "34 37 31 31")) << text;
}

// Modem commands on an ESPA monitor end the session. The monitor exits 1, shows the message box
// text without a code, logs ERR1044 "Wrong protocol" and sends CAN. The peer exits 1, with the
// modem step and the call not run.
TEST(EspaPrograms, ModemTrafficOnAnEspaMonitorEndsBothSides) {
    if (!ProgramsBuilt()) GTEST_SKIP() << "programs not built";
    Session s;
    s.Run("modem AT\ncall 1=1\n", {});
    EXPECT_EQ(s.monExit, 1) << s.monOut;
    EXPECT_TRUE(Has(s.monOut, "A GSM protocol was received")) << s.monOut;
    EXPECT_FALSE(Has(s.monOut, "ERR1044 A GSM protocol was received")) << s.monOut;  // the box names no code
    EXPECT_TRUE(Has(s.monOut, "ERR1044 Wrong protocol")) << s.monOut;
    EXPECT_TRUE(Has(s.monOut, "TX: <CAN>")) << s.monOut;
    EXPECT_EQ(s.peerExit, 1) << s.peerOut;
    EXPECT_TRUE(Has(s.peerOut, "ERR9195 Line 1: the partner ended the line (CAN); 2 steps not run")) << s.peerOut;
}

// With --hex, escape and control bytes appear as <1B>, <07> and similar in the terminal output and
// the text logs. Only the bin log keeps the raw bytes.
TEST(EspaPrograms, EscapeSequencesFromTheLineReachNeitherTerminalNorTextLogs) {
    if (!ProgramsBuilt()) GTEST_SKIP() << "programs not built";
    Session s;
    // Sets the terminal title and clears the screen when written out raw.
    s.Run("raw 1B 5D 30 3B 50 57 4E 45 44 07 1B 5B 32 4A 0D 0A\ncall 1=1\n", {"--hex"});
    EXPECT_EQ(s.monExit, 0) << s.monOut;
    EXPECT_TRUE(Has(s.monOut, "<1B>]0;PWNED<07><1B>[2J<CR> <LF> ")) << s.monOut;
    for (const std::string& text : {s.monOut, s.Log("hex"), s.Log("esp"), s.Log("log")})
        EXPECT_EQ(text.find_first_of("\x1B\x07"), std::string::npos) << text;
    EXPECT_TRUE(Has(s.Log("bin"), "\x1B]0;PWNED\x07\x1B[2J\r\n"));
}

// The shell merges stderr into stdout; the exit code comes back through the reference.
std::string RunCapture(const std::string& cmd, int& exitCode) {
    test::ProgramResult r = test::RunProgram(cmd + " 2>&1");
    exitCode = r.rc;
    return r.out;
}

// Usage errors exit 2, and a port that does not exist exits 4. /dev/null exists, so in those cases
// the baud rate or the port parameters fail. The bad script reports both of its bad lines under
// ERR9199.
TEST(EspaPrograms, WhatCannotStartSaysWhyAndWhatToDo) {
    if (!ProgramsBuilt()) GTEST_SKIP() << "programs not built";
    const fs::path dir = fs::temp_directory_path() / ("qx-espa-e2e-errors-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteFile(dir / "bad.txt", "poll\nfly 1\nwait soon\n");
    WriteFile(dir / "framing.ini", "[Interface]\nDatabits=9\nParity=Even\n");
    const std::string monitor = kCli + " --lang en --log-dir " + (dir / "logs").string() + " ";
    const std::string monitorArgs = " espa-monitor --seconds 1 --settings " + (dir / "none.ini").string();
    const std::string peer = kSim + " espa-peer --lang en --script ";
    struct Case {
        std::string cmd;
        std::vector<std::string> expected;
        int code = 2;  // usage; 4 for a port that is not there
    } cases[] = {
        {monitor + monitorArgs, {"ERR9144 No port given"}},
        {monitor + "--port /dev/null" + monitorArgs + " --baud 1234", {"ERR9201 The baud rate 1234 is not allowed"}},
        {monitor + "--port " + (dir / "absent").string() + monitorArgs, {"ERR9142 The port", "does not exist"}, 4},
        {monitor + "--port /dev/null espa-monitor --seconds 1 --settings " + (dir / "framing.ini").string(),
         {"ERR9202 The port parameters 9 Even 1 of the settings are not valid"}},
        {peer + (dir / "bad.txt").string(),
         {"ERR9199 The script", "ERR9181 Line 2: unknown command \"fly\"", "ERR9182 Line 3: \"wait\" takes a number"}},
        {peer + (dir / "absent.txt").string(), {"ERR9198 The script file", "cannot be read"}},
    };
    for (const auto& c : cases) {
        int code = 0;
        const std::string out = RunCapture(c.cmd, code);
        EXPECT_EQ(code, c.code) << c.cmd << "\n" << out;
        for (const auto& e : c.expected) EXPECT_TRUE(Has(out, e)) << c.cmd << "\n" << out;
    }
    // Only EXPECTs precede this line, so the folder is always removed.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qx
