#include "Timer.h"

#include <exception>

#include <glibmm/main.h>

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
                // Reported from the main loop like any handler's failure; the timer keeps its state.
                Glib::signal_idle().connect_once([failure = std::current_exception()] {
                    std::rethrow_exception(failure);
                });
            }
            return enabled_ && generation == generation_;
        },
        interval_);
}
