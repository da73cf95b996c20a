#pragma once

// The right panel's fold: a fixed step a tick until the panel is narrower than the
// threshold. Both are plain pixel counts, not scaled with the layout.
namespace PanelFold {
inline constexpr int Step = 100;
inline constexpr int StopBelow = 30;

constexpr int nextWidth(int width) { return width - Step; }
constexpr bool finished(int width) { return width < StopBelow; }
}  // namespace PanelFold
