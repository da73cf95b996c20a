#include "Timer.h"

#include <exception>

#include <glibmm/main.h>

#include "platform/MainLoopFailure.h"

Timer::Timer(unsigned intervalMs) : interval_(intervalMs) {}

Timer::~Timer() { source_.disconnect(); }

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    enabled_ = enabled;
    source_.disconnect();
    if (!enabled) return;
    const unsigned generation = ++generation_;
    source_ = Glib::signal_timeout().connect(
        [this, generation] {
            try {
                tick_.emit();
            } catch (...) {
                // Reported like any handler's failure; the timer keeps its state.
                MainLoopFailure::report(std::current_exception());
            }
            return enabled_ && generation == generation_;
        },
        interval_);
}
