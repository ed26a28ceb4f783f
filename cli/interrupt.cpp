/*
 * Catches SIGINT and SIGTERM so that a first interrupt only sets a flag, which long-running code
 * polls through Interrupted(). Once QuitOnSecondInterrupt has stored a line, a second interrupt
 * writes that line to stderr and exits with kExitCancelled at once. The handler touches only
 * sig_atomic_t values, write and _exit.
 */
#include "interrupt.h"

#include <algorithm>
#include <csignal>
#include <cstring>

#include <unistd.h>

#include "exit_codes.h"

namespace qx::cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
// Written before the handler may read it; a handler can only write out ready bytes.
char g_quitLine[512];
volatile std::sig_atomic_t g_quitLen = 0;

extern "C" void OnInterrupt(int) {
    // A second interrupt ends the program only when a line is ready; before that, it just sets the
    // flag again.
    if (g_interrupted && g_quitLen > 0) {
        [[maybe_unused]] const auto n = ::write(STDERR_FILENO, g_quitLine, static_cast<std::size_t>(g_quitLen));
        ::_exit(kExitCancelled);
    }
    g_interrupted = 1;
}

}  // namespace

void WatchInterrupt() {
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_handler = OnInterrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        return true;
    }();
    (void)installed;
    g_interrupted = 0;
}

bool Interrupted() { return g_interrupted != 0; }

void QuitOnSecondInterrupt(const std::string& line) {
    // The length is zeroed before copying, so a handler running mid-copy sees no line rather than
    // half-written bytes. A longer line is cut to 511 bytes plus the newline.
    g_quitLen = 0;
    const std::size_t n = std::min(line.size() + 1, sizeof g_quitLine);
    std::memcpy(g_quitLine, line.data(), n - 1);
    g_quitLine[n - 1] = '\n';
    g_quitLen = static_cast<std::sig_atomic_t>(n);
}

}  // namespace qx::cli
