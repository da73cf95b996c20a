#pragma once
// Measures the window's texts with Pango at 96 dpi, as the window lays them out at the
// designed size, and says by how much each overflows the place its element gives it.
#include <set>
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
    // What draws a text: the font files its characters are drawn from, and the characters no
    // font covers (each once, in the text's order), which would be drawn as empty boxes.
    struct Drawing {
        std::set<std::string> fontFiles;
        std::vector<char32_t> missing;
    };
    struct Uncovered {
        std::string element;
        std::string text;
        std::vector<char32_t> missing;
    };

    // A panel's caption stays inside its bevel, on each side.
    static constexpr int BevelWidth = 2;
    // The group frame's caption starts this far in and needs as much room on its right.
    static constexpr int CaptionInset = 8;

    // Measures with the fonts installed, as the window finds them (fontconfig's own setup).
    TextFit();
    // Measures with the fonts in these folders only.
    explicit TextFit(const std::vector<std::string>& fontFolders);
    ~TextFit();
    TextFit(const TextFit&) = delete;
    TextFit& operator=(const TextFit&) = delete;

    // The size of the text (one or more lines) in `font`, whose family and height are given.
    Size measure(const FontSpec& font, const std::string& text) const;
    // The fonts that draw the text in `font`, and what none of them covers.
    Drawing drawing(const FontSpec& font, const std::string& text) const;
    // Every element of `elements` whose text has characters no font covers: such a text is
    // measured in boxes, not in the glyphs a reader with the font would see.
    std::vector<Uncovered> uncovered(const FormSpec& form, std::span<const ElementSpec* const> elements) const;
    // The font files that draw the texts of `elements`.
    std::set<std::string> fontFiles(const FormSpec& form, std::span<const ElementSpec* const> elements) const;

    // The Debian package whose fonts cover the character's script, or "" when none is known.
    static std::string debianPackageFor(char32_t character);
    // "U+4E2D 中, U+6587 文": the characters as a message names them.
    static std::string named(const std::vector<char32_t>& characters);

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
