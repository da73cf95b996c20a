#include "Timer.h"

#include <exception>

#include <glibmm/main.h>

#include "TickSchedule.h"
#include "platform/MainLoopFailure.h"

Timer::Timer(unsigned intervalMs) : interval_(std::int64_t(intervalMs) * 1000) {}

Timer::~Timer() { source_.disconnect(); }

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    source_.disconnect();
    if (!enabled) return;
    enabledAt_ = g_get_monotonic_time();
    arm(enabledAt_ + interval_);
}

// One source per tick, each set for the next point of the schedule: GLib's periodic source
// counts each interval from the tick before, so a tick held up by a frame being drawn would
// delay every one after it.
void Timer::arm(std::int64_t due)
{
    const unsigned generation = ++generation_;
    const std::int64_t wait = due - g_get_monotonic_time();
    source_ = Glib::signal_timeout().connect(
        [this, generation] {
            const std::int64_t now = g_get_monotonic_time();
            try {
                tick_.emit();
            } catch (...) {
                // Reported like any handler's failure; the timer keeps its state.
                MainLoopFailure::report(std::current_exception());
            }
            if (enabled_ && generation == generation_)
                arm(TickSchedule::nextDue(enabledAt_, interval_, now));
            return false;
        },
        wait > 0 ? unsigned((wait + 999) / 1000) : 0u);
}
