#pragma once
// Time for stamps, deadlines and flush timers; tests drive a fake one.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace qx {

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    int weekday = 0;  // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds for deadlines and timers.
    virtual std::int64_t NowMs() const = 0;
    // Wall-clock local time for stamps and the device clock.
    virtual LocalTime Local() const = 0;
};

class SystemClock : public Clock {
public:
    std::int64_t NowMs() const override;
    LocalTime Local() const override;
    static SystemClock& Instance();
};

class FakeClock : public Clock {
public:
    explicit FakeClock(LocalTime start = {2026, 1, 1, 0, 0, 0, 0, 4}) : local_(start) {}
    std::int64_t NowMs() const override;
    LocalTime Local() const override;
    void Advance(std::int64_t ms);
    void SetLocal(const LocalTime& t);

private:
    mutable std::mutex mu_;
    std::int64_t now_ = 0;
    LocalTime local_;
};

}  // namespace qx
