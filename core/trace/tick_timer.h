#pragma once
// A periodic timer driven from outside: the owner calls Poll() whenever it likes and the
// ticks that fell due by the clock run in order. Long gaps never run an unbounded burst.
#include <cstdint>
#include <functional>

#include "seams/clock.h"

namespace qx {

class TickTimer {
public:
    TickTimer(const Clock& clock, int intervalMs) : clock_(clock), interval_(intervalMs) {}

    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    int IntervalMs() const { return interval_; }
    // Runs onTick once per interval elapsed since the last tick (at most kMaxBurst at once).
    void Poll(const std::function<void()>& onTick);

    static constexpr int kMaxBurst = 64;

private:
    const Clock& clock_;
    int interval_;
    bool enabled_ = false;
    std::int64_t next_ = 0;
};

}  // namespace qx
