#pragma once
#include <cstdint>
#include <optional>

// One new window for each gesture of the reader: a mouse press that starts a click, or a key
// press. The second and later presses of a double (or triple) click start nothing new, as the
// toolkit counts them: the same button again strictly within the double-click time of the
// press before and the double-click distance (on each axis) of the sequence's first press.
class GestureAllowance {
public:
    struct Thresholds {
        std::uint32_t doubleClickMs = 400;
        int doubleClickDistance = 5;
    };

    // A press of `button` at (x, y) at the event time `timeMs` (milliseconds of the display's clock).
    void press(std::uint32_t timeMs, double x, double y, unsigned button, Thresholds thresholds);
    void keyPress() { allowed_ = true; }

    // True once after each gesture: the window it may open.
    bool take();

private:
    struct Press {
        std::uint32_t timeMs;
        double x, y;
        unsigned button;
    };
    std::optional<Press> sequenceStart_;
    std::uint32_t lastPressMs_ = 0;
    bool allowed_ = false;
};
