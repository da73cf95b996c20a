/*
 * Drives a ten-second limiter with times passed in by hand, so the checks need no sleeping.
 */
#include <gtest/gtest.h>

#include "platform/RateLimit.h"

namespace {
using namespace std::chrono_literals;

TEST(RateLimitTest, OncePerIntervalCountedFromTheLastAllowedTime)
{
    RateLimit limit(10s);
    const RateLimit::Clock::time_point start{};
    EXPECT_TRUE(limit.allow(start));
    EXPECT_FALSE(limit.allow(start));
    EXPECT_FALSE(limit.allow(start + 5s));  // refused calls do not push the next one back
    EXPECT_FALSE(limit.allow(start + 10s - 1ms));
    EXPECT_TRUE(limit.allow(start + 10s));
    // The interval now runs from the call allowed at 10s, so 19s is 9s later and refused.
    EXPECT_FALSE(limit.allow(start + 19s));
    EXPECT_TRUE(limit.allow(start + 60s));
}

}  // namespace
