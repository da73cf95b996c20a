#pragma once
#include <cstddef>
#include <vector>

// Where a window goes on a desktop of several monitors, in plain numbers (logical pixels).
namespace WindowPlacementGeometry {
struct Area {
    int left, top, width, height;
};
struct Origin {
    int left, top;
    bool operator==(const Origin&) const = default;
};
// What a window manager's frame adds on each side of the client area.
struct Frame {
    int left, right, top, bottom;
};
// Where the frame's corner goes and how large the client area is.
struct Placement {
    Origin frame;
    int clientWidth, clientHeight;
    bool operator==(const Placement&) const = default;
};

// Half the room left on each axis, truncated toward zero, and never negative.
Origin centred(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
// The same within `monitor`: a window larger than the monitor starts at its top-left corner.
Origin centredOn(const Area& monitor, int windowWidth, int windowHeight);
// The window with its frame centred on `monitor`; where window and frame are larger than the
// part of it left free of panels (`workArea`), the client shrinks and the frame starts at the
// work area's corner, so that all of the frame is on screen.
Placement framedOn(const Area& monitor, const Area& workArea, int clientWidth, int clientHeight, const Frame& frame);
// The part of `a` inside `b`; `a` itself when they do not meet.
Area within(const Area& a, const Area& b);
// The monitor that holds most of `window`; `primary` when none holds any of it.
std::size_t monitorHolding(const std::vector<Area>& monitors, std::size_t primary, const Area& window);
}  // namespace WindowPlacementGeometry
