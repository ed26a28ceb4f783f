/*
 * Keeps one deadline that SetEnabled arms one interval ahead and Poll moves on by whole intervals,
 * one per tick it runs.
 */
#include "trace/tick_timer.h"

namespace qx {

void TickTimer::SetEnabled(bool on) {
    if (on && !enabled_) next_ = clock_.NowMs() + interval_;
    enabled_ = on;
}

void TickTimer::Poll(const std::function<void()>& onTick) {
    if (!enabled_) return;
    const std::int64_t now = clock_.NowMs();
    for (int n = 0; enabled_ && now >= next_; ++n) {
        // After kMaxBurst ticks the rest of the backlog is skipped, and the next tick falls one
        // interval after now.
        if (n == kMaxBurst) {
            next_ = now + interval_;
            break;
        }
        next_ += interval_;
        onTick();
    }
}

}  // namespace qx
