/*
 * Command-line front end that runs an EspaPeer script on a pseudo-terminal. The script file is
 * read and parsed before the pty is created, so script errors end the run early with code 2. After
 * that a single loop alternates between Poll, writing the peer's output to the pty, printing notes
 * to stdout and reading the pty. Time is the only thing that moves the peer while no bytes arrive,
 * so the loop also honours the peer's deadlines. SIGINT and SIGTERM only set a flag that the loop
 * checks.
 */
#include "espa_peer_main.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include <CLI/CLI.hpp>

#include "espa_peer.h"
#include "model/app_settings.h"
#include "pty_link.h"

namespace qx::sim {

namespace {

constexpr Text kErrScriptFile{"ERR9198 Die Skriptdatei %s lässt sich nicht lesen (%s). Pfad prüfen.",
                              "ERR9198 The script file %s cannot be read (%s). Check the path."};
constexpr Text kErrScript{"ERR9199 Das Skript %s enthält Fehler und wird nicht ausgeführt.",
                          "ERR9199 The script %s holds errors and is not run."};
constexpr Text kInterrupted{"WRN9200 Abgebrochen, bevor das Skript fertig war.",
                            "WRN9200 Interrupted before the script was finished."};

// Set by the handler and read by the loop; sig_atomic_t keeps the write valid inside a signal
// handler.
volatile std::sig_atomic_t g_stop = 0;
extern "C" void OnStopSignal(int) { g_stop = 1; }

void WatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    g_stop = 0;
}

// Opened in binary mode so CR bytes reach the parser, which trims them itself. A failed open
// reports the strerror text of errno in why.
bool ReadScript(const std::string& path, std::string& text, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    // One byte more than allowed is enough for the parser to refuse the size.
    text.resize(kPeerScriptMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The string is cut back to what was actually read. A file over the limit therefore arrives
    // one byte too long, and ParseEspaPeerScript rejects it.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        why = "read error";
        return false;
    }
    return true;
}

void Print(const std::vector<std::string>& lines) {
    for (const auto& l : lines) std::cout << l << '\n';
    std::cout.flush();
}

}  // namespace

CLI::App* AddEspaPeerCommand(CLI::App& app, EspaPeerProgramOptions& o) {
    CLI::App* cmd = app.add_subcommand("espa-peer", "The ESPA output of a device (or its modem user), run by a script");
    cmd->add_option("--script", o.script, "Script file: what the device sends (see README)")->required();
    cmd->add_option("--link", o.link, "Create a symlink to the pseudo-terminal at this path");
    cmd->add_option("--lang", o.lang, "Language of messages: de or en")->check(CLI::IsMember({"de", "en"}));
    cmd->add_option("--start-wait", o.startWaitMs, "Wait this many ms for the monitor's start frame (0: start at once)")
        ->check(CLI::Range(0, 600000));
    cmd->add_option("--settle", o.settleMs, "After the start frame, wait this many ms for the monitor to listen")
        ->check(CLI::Range(0, 60000));
    cmd->add_option("--linger", o.lingerMs, "Stay on the line this many ms after the script unless the monitor stops")
        ->check(CLI::Range(0, 3600000));
    return cmd;
}

int RunEspaPeer(const EspaPeerProgramOptions& o) {
    // An empty or unknown language falls back to DefaultLanguage.
    const Lang lang = o.lang == "en" ? Lang::En : o.lang == "de" ? Lang::De : DefaultLanguage();
    std::string text, why;
    if (!ReadScript(o.script, text, why)) {
        std::cerr << Fmt(kErrScriptFile, lang, o.script, why) << '\n';
        return 2;
    }
    EspaPeerScript script = ParseEspaPeerScript(text, lang);
    if (!script.ok()) {
        std::cerr << Fmt(kErrScript, lang, o.script) << '\n';
        for (const auto& e : script.errors) std::cerr << e.message << '\n';
        return 2;
    }
    try {
        PtyLink pty;
        std::string error;
        if (!o.link.empty() && !pty.LinkAt(o.link, &error)) {
            std::cerr << "quelix-sim: " << error << '\n';
            return 2;
        }
        WatchStopSignals();
        // The path goes out first and with endl, so anything reading stdout learns where to
        // connect before the script starts.
        std::cout << (o.link.empty() ? pty.slavePath() : o.link) << std::endl;

        const Clock& clock = SystemClock::Instance();
        EspaPeer::Options opt;
        opt.startWaitMs = o.startWaitMs;
        opt.settleMs = o.settleMs;
        EspaPeer peer(clock, std::move(script.steps), opt, lang);
        std::int64_t lingerEnd = -1;
        std::uint8_t buf[512];
        while (!g_stop) {
            peer.Poll();
            const std::string out = peer.TakeOutput();
            if (!out.empty()) pty.Write(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
            Print(peer.TakeNotes());
            if (peer.Done()) {
                // lingerEnd is set once, at the first pass that sees Done. The loop then keeps
                // reading until the partner sends CAN or the linger time runs out.
                if (lingerEnd < 0) lingerEnd = clock.NowMs() + o.lingerMs;
                if (peer.PartnerStopped() || clock.NowMs() >= lingerEnd) break;
            }
            const int next = peer.MsToNextDeadline();
            // Each read waits at most 100 ms, so g_stop is seen promptly. Example: a deadline 2500
            // ms away waits 100 ms; one 30 ms away waits 30 ms; -1 waits 100 ms.
            const int wait = std::clamp(next < 0 ? 100 : next, 0, 100);
            const int n = pty.Read(buf, sizeof buf, wait);
            if (n > 0) peer.OnReceive(std::string_view(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n)));
        }
        // Taken once more after the loop, so notes from the last pass and any trailing received
        // bytes are printed.
        Print(peer.TakeNotes());
        if (!peer.Done()) {
            std::cerr << kInterrupted.in(lang) << '\n';
            return 1;
        }
        return peer.Failures() == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "quelix-sim: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace qx::sim
