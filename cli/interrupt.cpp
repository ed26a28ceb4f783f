#include "interrupt.h"

#include <csignal>

namespace qx::cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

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

}  // namespace qx::cli
