#pragma once

// The right panel's fold: a fixed step a tick until the panel is narrower than the
// threshold. Both are plain pixel counts, not scaled with the layout.
struct PanelFold {
    static constexpr int Step = 100;
    static constexpr int StopBelow = 30;

    static constexpr int nextWidth(int width) { return width - Step; }
    static constexpr bool finished(int width) { return width < StopBelow; }
};
