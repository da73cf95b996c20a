/*
 * Works out window positions with integer arithmetic alone and keeps no state between calls.
 * framedOn builds on centredOn, which builds on centred, and then pulls the result into the work
 * area. within and monitorHolding compare rectangles by their edges, the right and bottom ones
 * being exclusive.
 */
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

Placement framedOn(const Area& monitor, const Area& workArea, int clientWidth, int clientHeight, const Frame& frame)
{
    const int frameWidth = frame.left + frame.right, frameHeight = frame.top + frame.bottom;
    // The client gives way to the frame but keeps at least 1 pixel: in a work area 1000 wide, a
    // frame taking 10 leaves 990 of a client of 1200.
    const int width = std::max(std::min(clientWidth, workArea.width - frameWidth), 1);
    const int height = std::max(std::min(clientHeight, workArea.height - frameHeight), 1);
    // Centred on the whole monitor, so a panel shifts the window only where the two would overlap.
    Origin origin = centredOn(monitor, width + frameWidth, height + frameHeight);
    // Off the panels: inside the work area wherever it has the room.
    origin.left = std::max(std::min(origin.left, workArea.left + workArea.width - width - frameWidth), workArea.left);
    // The max comes last, so the top edge wins when the frame does not fit. With a work area from
    // 30 and 1050 high on a monitor of 1080, a frame of 1050 is centred at 15 and moves to 30.
    origin.top = std::max(std::min(origin.top, workArea.top + workArea.height - height - frameHeight), workArea.top);
    return {origin, width, height};
}

Area within(const Area& a, const Area& b)
{
    const int left = std::max(a.left, b.left), top = std::max(a.top, b.top);
    const int right = std::min(a.left + a.width, b.left + b.width), bottom = std::min(a.top + a.height, b.top + b.height);
    // Areas that merely touch along an edge do not meet.
    if (right <= left || bottom <= top) return a;
    return {left, top, right - left, bottom - top};
}

std::size_t monitorHolding(const std::vector<Area>& monitors, std::size_t primary, const Area& window)
{
    std::size_t best = primary;
    long long bestShare = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Area& m = monitors[i];
        const long long width = std::min(m.left + m.width, window.left + window.width) - std::max(m.left, window.left);
        const long long height = std::min(m.top + m.height, window.top + window.height) - std::max(m.top, window.top);
        // Both sides are tested, as two negative ones would multiply to a positive share. On a tie
        // the earlier monitor stays.
        if (width > 0 && height > 0 && width * height > bestShare) {
            best = i;
            bestShare = width * height;
        }
    }
    return best;
}
}  // namespace WindowPlacementGeometry
