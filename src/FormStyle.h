#pragma once
#include <string>

#include "Scaling.h"

// The window's stylesheet, written from the layout description: each element's font,
// text colour and background.
namespace FormStyle {
std::string css(const Scaling& scaling);
// Font families to try in turn for a face that may not be installed, as CSS.
std::string families(const char* face);
// The same as a Pango family list.
std::string pangoFamilies(const char* face);
}  // namespace FormStyle
