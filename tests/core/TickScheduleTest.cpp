#include <gtest/gtest.h>

#include "TickSchedule.h"

namespace {
// The fold's timer: 7 ms, enabled at 1000 µs. Each row: when a tick started, when the next is due.
TEST(TickSchedule, TheNextTickKeepsToTheGridOfIntervalsFromTheEnabling)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {8000, 15000},    // on time
        {14000, 15000},   // held up 6 ms by a frame: the next is not pushed back
        {14999, 15000},   // just before the next point
        {15000, 22000},   // on a point: that tick is this one
        {30000, 36000},   // two points passed while it waited: neither is made up
        {500, 8000},      // a clock read before the enabling
    };
    for (const auto& [now, due] : cases) EXPECT_EQ(TickSchedule::nextDue(1000, 7000, now), due) << now;
}
}  // namespace
