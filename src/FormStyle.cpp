#include "FormStyle.h"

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
