#include "platform/WindowPlacementGeometry.h"

#include <algorithm>

namespace WindowPlacementGeometry {
Origin centred(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    return {std::max((screenWidth - windowWidth) / 2, 0), std::max((screenHeight - windowHeight) / 2, 0)};
}

Origin centredOn(const Area& monitor, int windowWidth, int windowHeight)
{
    const Origin within = centred(monitor.width, monitor.height, windowWidth, windowHeight);
    return {monitor.left + within.left, monitor.top + within.top};
}

std::size_t monitorHolding(const std::vector<Area>& monitors, std::size_t primary, const Area& window)
{
    std::size_t best = primary;
    long long bestShare = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Area& m = monitors[i];
        const long long width = std::min(m.left + m.width, window.left + window.width) - std::max(m.left, window.left);
        const long long height = std::min(m.top + m.height, window.top + window.height) - std::max(m.top, window.top);
        if (width > 0 && height > 0 && width * height > bestShare) {
            best = i;
            bestShare = width * height;
        }
    }
    return best;
}
}  // namespace WindowPlacementGeometry
