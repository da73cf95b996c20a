/*
 * Checks that rectangles and font heights keep their designed values while the measured text
 * height equals the designed 13, and are scaled once it differs, even at the design's own density.
 */
#include <gtest/gtest.h>

#include "FormLayout.h"
#include "Scaling.h"

namespace {
TEST(Scaling, LeavesTheDesignAloneAt96PixelsPerInch)
{
    Scaling scaling(96, 96, 13);
    EXPECT_EQ(scaling.defaultFontHeight(11), 11);
    scaling.setMeasuredTextHeight(13);
    EXPECT_FALSE(scaling.active());
    EXPECT_EQ(scaling.rect(FormLayout::Label9.bounds), FormLayout::Label9.bounds);
    EXPECT_EQ(scaling.fontHeight(24), 24);
}

TEST(Scaling, At120PixelsPerInchWithTextHeight16ScalesEdgesAndFonts)
{
    Scaling scaling(120, 96, 13);
    // The default font follows density, before any text is measured: 11 * 120 / 96 = 13.75, so 14.
    EXPECT_EQ(scaling.defaultFontHeight(11), 14);
    scaling.setMeasuredTextHeight(16);
    ASSERT_TRUE(scaling.active());
    EXPECT_EQ(scaling.rect(FormLayout::Label9.bounds).top, 738);
    EXPECT_EQ(scaling.rect(FormLayout::Panel6.bounds).width, 228);  // 1036 to 1264
    EXPECT_EQ(scaling.rect(FormLayout::Panel1.bounds), (Rect{0, 0, 1264, 70}));
    const std::pair<int, int> fonts[] = {{24, 28}, {11, 15}, {27, 33}, {13, 17}};
    for (const auto& [designed, scaled] : fonts) EXPECT_EQ(scaling.fontHeight(designed), scaled) << designed;
}

TEST(Scaling, AnyDensityScalesWhenTheTextHeightDiffers)
{
    Scaling scaling(96, 96, 13);
    // At 14/13 the left edge 8 becomes 8.62, so 9, and the right edge 82 becomes 88.31, so 88:
    // width 79. Scaling the width 74 by itself would give 80.
    scaling.setMeasuredTextHeight(14);
    EXPECT_TRUE(scaling.active());
    // Edges are scaled and rounded; the size follows from them.
    EXPECT_EQ(scaling.rect({8, 33, 74, 16}), (Rect{9, 36, 79, 17}));
}
}  // namespace
