#pragma once
#include <cstdint>

#include <sigc++/sigc++.h>

// A periodic timer on the main loop. Enabling it while it runs changes nothing: it keeps
// its schedule, a tick every interval from when it was enabled (TickSchedule).
class Timer {
public:
    explicit Timer(unsigned intervalMs);
    ~Timer();

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    sigc::signal<void()>& signal_timer() { return tick_; }

private:
    void arm(std::int64_t due);

    std::int64_t interval_;       // microseconds
    std::int64_t enabledAt_ = 0;  // monotonic microseconds
    bool enabled_ = false;
    unsigned generation_ = 0;  // tells a source that was replaced from the current one
    sigc::connection source_;
    sigc::signal<void()> tick_;
};
