#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LayoutTypes.h"
#include "Scaling.h"

// The window's stylesheet, written from the layout description: each element's font,
// text colour and background.
namespace FormStyle {
std::string css(const Scaling& scaling);
// Font families to try in turn for a face that may not be installed, as CSS.
std::string families(const char* face);
// The same as a Pango family list.
std::string pangoFamilies(const char* face);

// The keyboard's focus ring: a solid band RingWidth wide just inside each element with a
// command, shown only while the keyboard moves the focus, at least RingContrast against
// everything it is drawn over. On a panel's element it is black or white, whichever stands out
// more from both the element's background and its text. On the picture, whose colours vary,
// it is black or white stretch by stretch, and pixel by pixel where the picture under a stretch
// leaves neither colour RingContrast from all of it.
inline constexpr int RingWidth = 2;
inline constexpr double RingContrast = 3.0;
inline constexpr Colour RingDark = 0x000000;
inline constexpr Colour RingLight = 0xFFFFFF;
// The stylesheet of the rings on the panels' elements.
std::string focusRing();
Colour ringColour(const ElementSpec& spec);
// The ring over a picture: width × height RGBA pixels, see-through but for a band `band` wide.
std::vector<std::uint8_t> ringOver(int width, int height, int band, const std::function<Colour(int x, int y)>& under);
// WCAG's contrast ratio between two colours (0xRRGGBB), from 1 to 21.
double contrast(Colour a, Colour b);
// The colour an element is drawn on: its own background, or its parent's.
Colour background(const ElementSpec& spec);
}  // namespace FormStyle
