/*
 * Provides a real clock backed by the steady and system clocks, and a fake one for tests. The
 * fake's monotonic count and local time move together under one mutex when Advance is called, so
 * deadlines and stamps stay in step. SetLocal changes only the wall time.
 */
#include "seams/clock.h"

#include <ctime>

namespace qx {

std::int64_t SystemClock::NowMs() const {
    using namespace std::chrono;
    // The steady clock's epoch is unspecified, so only differences between two NowMs values carry
    // meaning.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalTime SystemClock::Local() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The millisecond comes from the same now as the seconds, so a stamp never mixes two instants.
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms, tm.tm_wday};
}

SystemClock& SystemClock::Instance() {
    static SystemClock c;
    return c;
}

std::int64_t FakeClock::NowMs() const {
    std::lock_guard lock(mu_);
    return now_;
}

LocalTime FakeClock::Local() const {
    std::lock_guard lock(mu_);
    return local_;
}

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
}  // namespace

void FakeClock::Advance(std::int64_t ms) {
    std::lock_guard lock(mu_);
    now_ += ms;
    // Overflow carries upward unit by unit: at 23:59:59.900, Advance(200) gives millisecond 100,
    // second 0, minute 0, hour 0 and one day left to add below.
    std::int64_t total = local_.millisecond + ms;
    local_.millisecond = static_cast<int>(total % 1000);
    std::int64_t secs = local_.second + total / 1000;
    local_.second = static_cast<int>(secs % 60);
    std::int64_t mins = local_.minute + secs / 60;
    local_.minute = static_cast<int>(mins % 60);
    std::int64_t hours = local_.hour + mins / 60;
    local_.hour = static_cast<int>(hours % 24);
    // Days are stepped one at a time so month lengths, leap Februaries and the weekday all follow;
    // 28 February 2028 steps to the 29th, 2027 to 1 March.
    for (std::int64_t days = hours / 24; days > 0; --days) {
        local_.weekday = (local_.weekday + 1) % 7;
        if (++local_.day > DaysIn(local_.year, local_.month)) {
            local_.day = 1;
            if (++local_.month > 12) {
                local_.month = 1;
                ++local_.year;
            }
        }
    }
}

void FakeClock::SetLocal(const LocalTime& t) {
    std::lock_guard lock(mu_);
    local_ = t;
}

}  // namespace qx
