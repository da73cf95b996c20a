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

// Half the room left on each axis, truncated toward zero, and never negative.
Origin centred(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
// The same within `monitor`: a window larger than the monitor starts at its top-left corner.
Origin centredOn(const Area& monitor, int windowWidth, int windowHeight);
// The monitor that holds most of `window`; `primary` when none holds any of it.
std::size_t monitorHolding(const std::vector<Area>& monitors, std::size_t primary, const Area& window);
}  // namespace WindowPlacementGeometry
