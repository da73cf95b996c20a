/*
 * Times when a screen area last changed by comparing digests from repeated looks, and calls it
 * settled once that change lies far enough back.
 */
#include "AreaSettling.h"

namespace {
// An area with fewer pixels than this off its first pixel's colour shows nothing yet.
constexpr int ContentPixels = 200;
}  // namespace

AreaSettling::AreaSettling(Clock::time_point from, std::chrono::milliseconds quiet, std::optional<std::uint64_t> before)
    : from_(from), changedAt_(from), quiet_(quiet), before_(before)
{}

bool AreaSettling::look(const PixelView& area, bool shown)
{
    const auto now = Clock::now();
    const std::uint64_t digest = area.digest();
    if (!seen_ || digest != digest_) {
        seen_ = true;
        digest_ = digest;
        changedAt_ = now;
        const int pixels = area.width() * area.height();
        // Of 10000 pixels, at most 9800 may match the first one. An empty view fails the first
        // test, so at(0, 0) is not read.
        countable_ = pixels > 0 && area.count(area.at(0, 0)) <= pixels - ContentPixels && digest != before_;
    }
    return shown && countable_ && now - changedAt_ >= quiet_;
}

double AreaSettling::settledMs() const { return std::chrono::duration<double, std::milli>(changedAt_ - from_).count(); }
