// One new window for each of the reader's clicks and key presses.
#include <gtest/gtest.h>

#include "platform/GestureAllowance.h"

namespace {
constexpr GestureAllowance::Thresholds Gtk{400, 5};

struct Press {
    std::uint32_t timeMs;
    double x, y;
    unsigned button;
};

// How many windows the presses allow when a page asks for one after each press and once more.
int windowsFor(std::initializer_list<Press> presses)
{
    GestureAllowance allowance;
    int windows = 0;
    for (const auto& press : presses) {
        allowance.press(press.timeMs, press.x, press.y, press.button, Gtk);
        windows += allowance.take();
        windows += allowance.take();
    }
    return windows;
}

TEST(GestureAllowanceTest, EachClickAllowsOneWindowAndADoubleClickOne)
{
    struct Case {
        const char* what;
        std::initializer_list<Press> presses;
        int windows;
    };
    const Case cases[] = {
        {"one click", {{1000, 10, 10, 1}}, 1},
        {"a double-click 300 ms apart", {{1000, 10, 10, 1}, {1300, 10, 10, 1}}, 1},
        {"a double-click that moved within the distance", {{1000, 10, 10, 1}, {1300, 14, 6, 1}}, 1},
        {"a triple click", {{1000, 10, 10, 1}, {1300, 10, 10, 1}, {1600, 10, 10, 1}}, 1},
        {"two links 0.4 s apart", {{1000, 10, 10, 1}, {1400, 200, 10, 1}}, 2},
        // As the toolkit counts: strictly within the time and the distance, on each axis.
        {"the same place just within the double-click time", {{1000, 10, 10, 1}, {1399, 10, 10, 1}}, 1},
        {"the same place at the double-click time", {{1000, 10, 10, 1}, {1400, 10, 10, 1}}, 2},
        {"the same place after the double-click time", {{1000, 10, 10, 1}, {1401, 10, 10, 1}}, 2},
        {"just within the distance across", {{1000, 10, 10, 1}, {1100, 14, 10, 1}}, 1},
        {"at the distance across", {{1000, 10, 10, 1}, {1100, 15, 10, 1}}, 2},
        {"at the distance down", {{1000, 10, 10, 1}, {1100, 10, 15, 1}}, 2},
        {"at the distance up", {{1000, 10, 10, 1}, {1100, 10, 5, 1}}, 2},
        {"past the double-click distance", {{1000, 10, 10, 1}, {1100, 16, 10, 1}}, 2},
        {"past the double-click distance down", {{1000, 10, 10, 1}, {1100, 10, 30, 1}}, 2},
        // Measured from the sequence's first press, timed from the last one.
        {"a triple click drifting away", {{1000, 10, 10, 1}, {1300, 13, 10, 1}, {1600, 16, 10, 1}}, 2},
        {"a triple click slower than the time overall", {{1000, 10, 10, 1}, {1390, 10, 10, 1}, {1780, 10, 10, 1}}, 1},
        {"another button", {{1000, 10, 10, 1}, {1100, 10, 10, 2}}, 2},
        {"the display's clock wrapping", {{0xFFFFFF00u, 10, 10, 1}, {0x00000010u, 10, 10, 1}}, 1},
        {"three clicks far apart", {{1000, 10, 10, 1}, {3000, 10, 10, 1}, {5000, 10, 10, 1}}, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(windowsFor(c.presses), c.windows) << c.what;
}

TEST(GestureAllowanceTest, NothingWithoutAGestureAndOneWindowPerKeyPress)
{
    GestureAllowance allowance;
    EXPECT_FALSE(allowance.take());
    allowance.keyPress();
    EXPECT_TRUE(allowance.take());
    EXPECT_FALSE(allowance.take());
    // Gestures before a request do not add up: one request after them gets one window.
    allowance.keyPress();
    allowance.press(1000, 10, 10, 1, Gtk);
    allowance.press(5000, 90, 90, 1, Gtk);
    EXPECT_TRUE(allowance.take());
    EXPECT_FALSE(allowance.take());
}

}  // namespace
