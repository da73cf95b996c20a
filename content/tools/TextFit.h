#pragma once
// Measures the window's texts with Pango at 96 dpi, as the window lays them out at the
// designed size, and says by how much each overflows the place its element gives it.
#include <string>
#include <vector>

#include "LayoutTypes.h"

class TextFit {
public:
    struct Size {
        int width = 0, height = 0;  // the logical box of the lines
        int inkLeft = 0, inkRight = 0;  // what is painted, from the box's left edge
    };
    struct Overflow {
        std::string element;
        std::string text;
        int right = 0, bottom = 0;  // pixels beyond the place, 0 when within
    };

    TextFit();
    ~TextFit();
    TextFit(const TextFit&) = delete;
    TextFit& operator=(const TextFit&) = delete;

    // The size of the text (one or more lines) in the element's font.
    Size measure(const FontSpec& font, const std::string& text) const;
    // Every element of the layout whose text does not fit its place.
    std::vector<Overflow> overflows() const;

private:
    struct Fonts;
    Fonts* fonts_;
};
