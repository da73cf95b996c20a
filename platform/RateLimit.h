#pragma once
#include <chrono>
#include <optional>

// Lets something happen at most once in each interval: one automatic load after the web
// process ends, however often it ends.
class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimit(Clock::duration interval) : interval_(interval) {}

    // True, and counted, when the last allowed time is at least the interval back.
    bool allow(Clock::time_point now = Clock::now());

private:
    Clock::duration interval_;
    std::optional<Clock::time_point> last_;
};
