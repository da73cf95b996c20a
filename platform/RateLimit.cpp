/*
 * Refuses early calls without moving last_, so refusals never prolong the wait.
 */
#include "RateLimit.h"

bool RateLimit::allow(Clock::time_point now)
{
    if (last_ && now - *last_ < interval_) return false;
    last_ = now;
    return true;
}
