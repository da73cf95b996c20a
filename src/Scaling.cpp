/*
 * Converts designed pixels to screen pixels: density sets the default font's height, and the text
 * height measured in that font sets the ratio for rectangles and other fonts. Until
 * setMeasuredTextHeight is called, rect and fontHeight return designed values unchanged.
 */
#include "Scaling.h"

#include <cmath>

namespace {
// value * numerator / denominator, rounded half away from zero
int mulDiv(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}
}  // namespace

Scaling::Scaling(int density, int designDensity, int designTextHeight)
    : density_(density > 0 ? density : designDensity),
      designDensity_(designDensity),
      designTextHeight_(designTextHeight),
      textHeight_(designTextHeight)
{}

int Scaling::defaultFontHeight(int designedPixelHeight) const
{
    return mulDiv(designedPixelHeight, density_, designDensity_);
}

void Scaling::setMeasuredTextHeight(int textHeight)
{
    if (textHeight > 0) textHeight_ = textHeight;
}

int Scaling::scale(int value) const { return active() ? mulDiv(value, textHeight_, designTextHeight_) : value; }

Rect Scaling::rect(const Rect& r) const
{
    // Edges are scaled, not sizes, so elements sharing an edge still meet. At ratio 5/4, left 1
    // and width 1 give edges 1 and 3, hence width 2.
    const int left = scale(r.left), top = scale(r.top);
    return {left, top, scale(r.right()) - left, scale(r.bottom()) - top};
}

int Scaling::fontHeight(int px) const
{
    if (!active()) return px;
    // Rounds to whole points before scaling: at density 96 and ratio 5/4, 13 pixels become 10
    // points, then 13 points, then 17 pixels.
    const int points = mulDiv(px, 72, density_);
    return mulDiv(mulDiv(points, textHeight_, designTextHeight_), density_, 72);
}
