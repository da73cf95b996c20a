/*
 * Steps through the stops from the current one, which is itself tried last, until one is shown.
 */
#include "FocusCycle.h"

int FocusCycle::next(const std::vector<bool>& shown, int current, bool forward)
{
    const int count = static_cast<int>(shown.size());
    if (current < 0 || current >= count) current = forward ? count - 1 : 0;  // enters at the first or last
    for (int step = 1; step <= count; ++step) {
        // Adding count keeps a negative remainder in range: with 4 stops, back from 0 gives (-1 %
        // 4 + 4) % 4 = 3.
        const int i = ((forward ? current + step : current - step) % count + count) % count;
        if (shown[i]) return i;
    }
    return -1;
}
