#include "FormStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FormLayout.h"

namespace {
Colour backgroundOf(const ElementSpec& spec)
{
    if (spec.background != ParentColour) return spec.background;
    return spec.parent ? backgroundOf(*spec.parent) : FormLayout::Form1.background;
}

std::string hex(Colour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFF);
    return text;
}

std::string fontRules(const FontSpec& font, const Scaling& scaling)
{
    std::string rules = "font-family: " + FormStyle::families(font.family) + ";";
    rules += " font-size: " + std::to_string(scaling.fontHeight(font.pixelHeight)) + "px;";
    rules += font.bold ? " font-weight: bold;" : " font-weight: normal;";
    rules += font.italic ? " font-style: italic;" : " font-style: normal;";
    rules += font.underline ? " text-decoration: underline;" : " text-decoration: none;";
    return rules;
}
}  // namespace

namespace {
// Installed faces that keep closest to the designed ones' metrics: DejaVu Sans to Verdana's
// widths, Liberation Sans to the old bitmap face's text height (13 pixels at 11).
const char* standIn(const std::string& face) { return face == "MS Sans Serif" ? "Liberation Sans" : "DejaVu Sans"; }
}  // namespace

std::string FormStyle::families(const char* face)
{
    const std::string name = face ? face : "Verdana";
    return "\"" + name + "\", \"" + standIn(name) + "\", \"DejaVu Sans\", sans-serif";
}

std::string FormStyle::pangoFamilies(const char* face)
{
    const std::string name = face ? face : "Verdana";
    return name + "," + standIn(name) + ",DejaVu Sans,sans-serif";
}

double FormStyle::contrast(Colour a, Colour b)
{
    auto luminance = [](Colour c) {
        auto channel = [](unsigned value) {
            const double v = value / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c >> 16 & 0xFF) + 0.7152 * channel(c >> 8 & 0xFF) + 0.0722 * channel(c & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {
Colour ringAgainst(std::initializer_list<Colour> under)
{
    auto least = [&](Colour ring) {
        double lowest = 21;
        for (Colour colour : under) lowest = std::min(lowest, FormStyle::contrast(ring, colour));
        return lowest;
    };
    return least(FormStyle::RingDark) >= least(FormStyle::RingLight) ? FormStyle::RingDark : FormStyle::RingLight;
}
}  // namespace

Colour FormStyle::background(const ElementSpec& spec) { return backgroundOf(spec); }

Colour FormStyle::ringColour(const ElementSpec& spec)
{
    // Drawn over the element's background and the edges of its text.
    return ringAgainst({backgroundOf(spec), spec.textColour});
}

std::vector<std::uint8_t> FormStyle::ringOver(int width, int height, int band,
                                              const std::function<Colour(int x, int y)>& under)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0);
    auto inBand = [&](int x, int y) { return x < band || y < band || x >= width - band || y >= height - band; };
    auto paint = [&](int x, int y, Colour ring) {
        std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        pixel[0] = ring >> 16 & 0xFF;
        pixel[1] = ring >> 8 & 0xFF;
        pixel[2] = ring & 0xFF;
        pixel[3] = 0xFF;
    };
    // One colour for each stretch of the band where one will do, so that the ring reads as a
    // line, not as noise over a grainy picture; pixel by pixel where none will.
    constexpr int Stretch = 8;
    for (int top = 0; top < height; top += Stretch)
        for (int left = 0; left < width; left += Stretch) {
            double dark = 21, light = 21;
            bool any = false;
            for (int y = top; y < std::min(top + Stretch, height); ++y)
                for (int x = left; x < std::min(left + Stretch, width); ++x)
                    if (inBand(x, y)) {
                        any = true;
                        dark = std::min(dark, contrast(RingDark, under(x, y)));
                        light = std::min(light, contrast(RingLight, under(x, y)));
                    }
            if (!any) continue;
            const bool one = std::max(dark, light) >= RingContrast;
            for (int y = top; y < std::min(top + Stretch, height); ++y)
                for (int x = left; x < std::min(left + Stretch, width); ++x)
                    if (inBand(x, y)) paint(x, y, one ? (dark >= light ? RingDark : RingLight) : ringAgainst({under(x, y)}));
        }
    return rgba;
}

std::string FormStyle::focusRing()
{
    // Just inside the element: beside it there may be no room (the picture and the print link
    // touch the window's edge). The picture draws its own.
    std::string css;
    for (const auto* spec : FormLayout::readingOrder()) {
        if (spec->kind == ElementKind::Picture) continue;
        css += std::string("#") + spec->name + ":focus-visible { outline: " + std::to_string(RingWidth) + "px solid " +
               hex(ringColour(*spec)) + "; outline-offset: -" + std::to_string(RingWidth) + "px; }\n";
    }
    return css;
}

std::string FormStyle::css(const Scaling& scaling)
{
    std::string css;
    for (const auto* spec : FormLayout::elements()) {
        if (!spec->font.family) continue;
        const std::string colours = " color: " + hex(spec->textColour) + ";";
        switch (spec->kind) {
        case ElementKind::Label:
        case ElementKind::Memo:
            css += std::string("#") + spec->name + " {" + colours + " background-color: " + hex(backgroundOf(*spec)) +
                   "; " + fontRules(spec->font, scaling) + " }\n";
            break;
        // Only the caption: labels placed inside the panel or frame have rules of their own,
        // which a rule naming the parent as well would outrank.
        case ElementKind::Panel:
            css += std::string("#") + spec->name + " > label.caption {" + colours + " " +
                   fontRules(spec->font, scaling) + " }\n";
            break;
        case ElementKind::GroupBox:
            css += std::string("#") + spec->name + " > label.caption {" + colours +
                   " background-color: " + hex(backgroundOf(*spec)) + "; padding: 0 1px; " +
                   fontRules(spec->font, scaling) + " }\n";
            break;
        default: break;
        }
    }
    return css;
}
