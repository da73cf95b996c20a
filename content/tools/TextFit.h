#pragma once
// Measures the window's texts with Pango at 96 dpi, as the window lays them out at the
// designed size, and says by how much each overflows the place its element gives it.
#include <span>
#include <string>
#include <vector>

#include "LayoutTypes.h"

class TextFit {
public:
    struct Size {
        int width = 0, height = 0;      // the logical box of the lines
        int inkLeft = 0, inkRight = 0;  // what is painted, from the box's left edge
    };
    struct Overflow {
        std::string element;
        std::string text;
        int right = 0, bottom = 0;  // pixels beyond the place, 0 when within
    };

    // A panel's caption stays inside its bevel, on each side.
    static constexpr int BevelWidth = 2;
    // The group frame's caption starts this far in and needs as much room on its right.
    static constexpr int CaptionInset = 8;

    TextFit();
    ~TextFit();
    TextFit(const TextFit&) = delete;
    TextFit& operator=(const TextFit&) = delete;

    // The size of the text (one or more lines) in `font`, whose family and height are given.
    Size measure(const FontSpec& font, const std::string& text) const;
    // Every element of `elements` (each after its parent) whose text does not fit its place,
    // in the window `form` describes (its client area and its default font).
    std::vector<Overflow> overflows(const FormSpec& form, std::span<const ElementSpec* const> elements) const;

    // By how much a text of `size` overflows the place `spec` gives it; `parent` is its
    // parent's bounds, or the window's client area.
    static Overflow overflowOf(const ElementSpec& spec, const Rect& parent, const Size& size);

private:
    struct Fonts;
    Fonts* fonts_;
};
