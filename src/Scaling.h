#pragma once
#include "LayoutTypes.h"

// Adapts the designed layout to the screen: the default font follows the screen's density,
// and when the height of "0" in that font differs from the designed one, every element's
// edges and own fonts follow the ratio of the two heights.
class Scaling {
public:
    Scaling(int density, int designDensity, int designTextHeight);

    // The default font's pixel height at this density.
    int defaultFontHeight(int designedPixelHeight) const;

    // Call with the height of "0" measured in the default font at defaultFontHeight().
    void setMeasuredTextHeight(int textHeight);

    bool active() const { return textHeight_ != designTextHeight_; }
    int density() const { return density_; }
    Rect rect(const Rect& designed) const;
    int fontHeight(int designedPixelHeight) const;  // an element's own font

private:
    int scale(int value) const;

    int density_, designDensity_, designTextHeight_, textHeight_;
};
