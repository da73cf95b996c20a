#include "platform/GestureAllowance.h"

#include <cmath>

void GestureAllowance::press(std::uint32_t timeMs, double x, double y, unsigned button, Thresholds thresholds)
{
    // Strictly within the time and the distance, as GTK's click gesture counts; an unsigned
    // difference is right across the clock's wrap.
    const bool continues = sequenceStart_ && sequenceStart_->button == button &&
                           timeMs - lastPressMs_ < thresholds.doubleClickMs &&
                           std::abs(x - sequenceStart_->x) < thresholds.doubleClickDistance &&
                           std::abs(y - sequenceStart_->y) < thresholds.doubleClickDistance;
    lastPressMs_ = timeMs;
    if (continues) return;
    sequenceStart_ = Press{timeMs, x, y, button};
    allowed_ = true;
}

bool GestureAllowance::take()
{
    const bool allowed = allowed_;
    allowed_ = false;
    return allowed;
}
