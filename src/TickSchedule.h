#pragma once
#include <cstdint>

// When a periodic timer's next tick is due. Ticks keep to the grid of whole intervals counted
// from the moment the timer was enabled, as the desktop timers the layout was designed with do:
// a tick that ran late does not push the next one back, and the ticks that fell due while one
// was waiting are not made up. Times in microseconds.
namespace TickSchedule {
constexpr std::int64_t nextDue(std::int64_t enabledAt, std::int64_t interval, std::int64_t now)
{
    if (interval <= 0) return now;
    if (now < enabledAt) return enabledAt + interval;
    return enabledAt + ((now - enabledAt) / interval + 1) * interval;
}
}  // namespace TickSchedule
