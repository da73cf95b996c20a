// The focus ring's colours, worked out from the layout and from a picture's pixels.
#include <gtest/gtest.h>

#include "FormLayout.h"
#include "FormStyle.h"

namespace {
// The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance, so black on white gives
// 1.05 / 0.05 = 21 and equal colours give 1.
TEST(FocusRingStyleTest, ContrastIsWcagsRatio)
{
    EXPECT_DOUBLE_EQ(FormStyle::contrast(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(FormStyle::contrast(0x7387B0, 0x7387B0), 1.0);
    EXPECT_NEAR(FormStyle::contrast(0xFFFFFF, 0x7387B0), 3.61, 0.01);  // the panels' text
    EXPECT_NEAR(FormStyle::contrast(0x777777, 0xFFFFFF), 4.48, 0.01);
}

TEST(FocusRingStyleTest, OnEveryPanelElementTheRingStandsOutFromItsBackgroundAndItsText)
{
    for (const ElementSpec* spec : FormLayout::readingOrder()) {
        // A picture has no single background colour to measure against; its ring is worked out per
        // pixel by ringOver.
        if (spec->kind == ElementKind::Picture) continue;
        SCOPED_TRACE(spec->name);
        const Colour ring = FormStyle::ringColour(*spec);
        EXPECT_GE(FormStyle::contrast(ring, FormStyle::background(*spec)), FormStyle::RingContrast);
        EXPECT_GE(FormStyle::contrast(ring, spec->textColour), FormStyle::RingContrast);
        EXPECT_NE(FormStyle::focusRing().find(std::string("#") + spec->name + ":focus-visible { outline: 2px solid "),
                  std::string::npos);
    }
}

TEST(FocusRingStyleTest, OverAPictureEachPixelOfTheBandIsBlackOrWhiteAgainstThePixelUnderIt)
{
    // Dark and light stripes, and a middle grey where both colours are close to 4.6:1.
    const auto under = [](int x, int y) -> Colour {
        // Rows 13 to 19 are grey; above them the stripes are three pixels wide, light at x 0 to 2,
        // dark at 3 to 5.
        if (y > 12) return 0x757575;
        return (x / 3) % 2 ? 0x26517E : 0xADC1F3;
    };
    const int width = 30, height = 20, band = 3;
    const auto rgba = FormStyle::ringOver(width, height, band, under);
    ASSERT_EQ(rgba.size(), std::size_t(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Four bytes a pixel, row by row: pixel (1, 2) starts at (2 * 30 + 1) * 4 = 244.
            const std::uint8_t* pixel = &rgba[(y * width + x) * 4];
            const bool inBand = x < band || y < band || x >= width - band || y >= height - band;
            // Alpha is opaque in the band and zero inside it, so the picture shows through.
            EXPECT_EQ(pixel[3], inBand ? 0xFF : 0);
            if (!inBand) continue;
            // Bytes are in the order red, green, blue; put together again as 0xRRGGBB to compare
            // with the ring colours.
            const Colour ring = Colour(pixel[0]) << 16 | Colour(pixel[1]) << 8 | pixel[2];
            EXPECT_TRUE(ring == FormStyle::RingDark || ring == FormStyle::RingLight);
            EXPECT_GE(FormStyle::contrast(ring, under(x, y)), FormStyle::RingContrast);
        }
    // Over a plain stretch, one colour for the whole stretch.
    const auto plain = FormStyle::ringOver(16, 16, 2, [](int, int) -> Colour { return 0x26517E; });
    // On this dark blue white has the higher contrast, so the red byte alone tells the light ring
    // from the dark one. Pixels outside the band are skipped by their zero alpha.
    for (std::size_t i = 0; i < plain.size(); i += 4) {
        if (!plain[i + 3]) continue;
        EXPECT_EQ(plain[i], 0xFF);
    }
}
}  // namespace
