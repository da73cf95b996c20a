#include <gtest/gtest.h>

#include "PanelFold.h"

namespace {
// Widths a fold passes through from a starting width, as the timer runs it.
std::vector<int> fold(int width)
{
    std::vector<int> widths;
    do {
        width = PanelFold::nextWidth(width);
        widths.push_back(width);
    } while (!PanelFold::finished(width));
    return widths;
}

TEST(PanelFold, StepsAHundredPixelsUntilBelowThirty)
{
    const std::pair<int, std::vector<int>> cases[] = {
        {185, {85, -15}},   // as designed: two ticks
        {130, {30, -70}},   // exactly 30 keeps the timer running
        {129, {29}},        // 29 stops it
        {228, {128, 28}},   // scaled by 16/13: a sliver is left
        {-15, {-115}},      // already folded: one tick and stop
    };
    for (const auto& [start, widths] : cases) EXPECT_EQ(fold(start), widths) << start;
}
}  // namespace
