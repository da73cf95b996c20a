#include <gtest/gtest.h>

#include "platform/WindowPlacementGeometry.h"

namespace {
using namespace WindowPlacementGeometry;

TEST(WindowPlacementGeometry, CentresWithTruncationAndNeverBeforeTheMonitorsCorner)
{
    struct Case {
        Area monitor;
        int width, height;
        Origin expected;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, 1027, 712, {126, 156}},
        // 2560 x 1600 device pixels at scale 2.
        {{0, 0, 1280, 800}, 1027, 712, {126, 44}},
        // The right one of two monitors side by side.
        {{1280, 0, 1280, 1024}, 1027, 712, {1280 + 126, 156}},
        {{0, 0, 1024, 768}, 1027, 712, {0, 28}},
        {{0, 0, 1366, 768}, 1027, 713, {169, 27}},  // an odd pixel left over on each axis
        // Larger than the monitor: its top-left corner, on whichever monitor that is.
        {{0, 0, 800, 600}, 1035, 746, {0, 0}},
        {{1920, 200, 800, 600}, 1035, 746, {1920, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centredOn(c.monitor, c.width, c.height), c.expected) << c.monitor.left << "," << c.monitor.width;
}

TEST(WindowPlacementGeometry, ChoosesTheMonitorHoldingMostOfTheWindowElseThePrimary)
{
    const std::vector<Area> sideBySide = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    EXPECT_EQ(monitorHolding(sideBySide, 1, {0, 0, 1027, 712}), 0u);
    EXPECT_EQ(monitorHolding(sideBySide, 0, {1000, 100, 1027, 712}), 1u);  // straddling, more on the right
    EXPECT_EQ(monitorHolding(sideBySide, 1, {-3000, -3000, 100, 100}), 1u);
    EXPECT_EQ(monitorHolding(sideBySide, 0, {3200, 0, 100, 100}), 0u);
    EXPECT_EQ(monitorHolding({{0, 0, 1280, 1024}}, 0, {0, 0, 1027, 712}), 0u);

    // Stacked, a wide one above a smaller one: the overlap down counts each monitor's height.
    const std::vector<Area> stacked = {{0, 0, 1920, 1080}, {0, 1080, 1280, 1024}};
    EXPECT_EQ(monitorHolding(stacked, 0, {100, 900, 1027, 712}), 1u);  // 180 rows above, 532 below
    EXPECT_EQ(monitorHolding(stacked, 1, {100, 600, 1027, 712}), 0u);  // 480 above, 232 below
    EXPECT_EQ(monitorHolding(stacked, 0, {100, 2200, 1027, 712}), 0u);  // below both
    // Side by side, a tall one beside a wide one: the overlap across counts each one's width.
    const std::vector<Area> tallAndWide = {{0, 0, 1080, 1920}, {1080, 0, 1920, 1080}};
    EXPECT_EQ(monitorHolding(tallAndWide, 0, {900, 100, 1027, 712}), 1u);  // 180 columns left, 847 right
}
TEST(WindowPlacementGeometry, TheWholeFrameFitsTheWorkArea)
{
    struct Case {
        Area monitor, workArea;
        Frame frame;
        Placement expected;
    };
    const Frame openbox = {1, 1, 22, 4};
    const Case cases[] = {
        // Room enough: client and frame centred on the monitor.
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, openbox, {{(1280 - 1029) / 2, (1024 - 738) / 2}, 1027, 712}},
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0, 0, 0, 0}, {{126, 156}, 1027, 712}},
        // 800 x 600: the client gives up what the frame takes.
        {{0, 0, 800, 600}, {0, 0, 800, 600}, openbox, {{0, 0}, 798, 574}},
        // A panel along the top: below it, and shorter by it as well.
        {{0, 0, 800, 600}, {0, 30, 800, 570}, openbox, {{0, 30}, 798, 544}},
        // Centred on the monitor would put the frame under a tall panel: moved off it.
        {{0, 0, 1280, 800}, {0, 60, 1280, 740}, openbox, {{125, 60}, 1027, 712}},
        // The right of two monitors.
        {{1280, 0, 800, 600}, {1280, 0, 800, 600}, openbox, {{1280, 0}, 798, 574}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framedOn(c.monitor, c.workArea, 1027, 712, c.frame), c.expected)
            << c.monitor.width << "x" << c.monitor.height << " work area from " << c.workArea.top;
}

TEST(WindowPlacementGeometry, TheWorkAreaOfOneMonitor)
{
    // _NET_WORKAREA spans every monitor; each one's share of it is its own.
    const Area desktop = {0, 30, 2560, 994};
    EXPECT_EQ(within({1280, 0, 1280, 1024}, desktop).top, 30);
    EXPECT_EQ(within({1280, 0, 1280, 1024}, desktop).left, 1280);
    EXPECT_EQ(within({1280, 0, 1280, 1024}, desktop).height, 994);
    EXPECT_EQ(within({0, 0, 100, 100}, {500, 500, 10, 10}).width, 100);  // apart: the monitor
}
}  // namespace
