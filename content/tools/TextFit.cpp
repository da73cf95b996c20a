#include "TextFit.h"

#include <algorithm>

#include <pango/pangocairo.h>

#include "FormStyle.h"

namespace {
constexpr double DesignDensity = 96;
}  // namespace

struct TextFit::Fonts {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    Fonts()
    {
        pango_cairo_context_set_resolution(context, DesignDensity);
        // As GTK 4 lays out text: glyph advances unrounded.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    ~Fonts()
    {
        g_object_unref(context);
        g_object_unref(map);
    }
};

TextFit::TextFit() : fonts_(new Fonts) {}
TextFit::~TextFit() { delete fonts_; }

TextFit::Size TextFit::measure(const FontSpec& font, const std::string& text) const
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, FormStyle::pangoFamilies(font.family).c_str());
    pango_font_description_set_absolute_size(description, font.pixelHeight * PANGO_SCALE);
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoLayout* layout = pango_layout_new(fonts_->context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // To the nearest pixel: a glyph's antialiased edge a fraction over paints nothing one sees.
    const Size size = {PANGO_PIXELS(logical.width), PANGO_PIXELS(logical.height), PANGO_PIXELS(ink.x),
                       PANGO_PIXELS(ink.x + ink.width)};
    g_object_unref(layout);
    pango_font_description_free(description);
    return size;
}

std::vector<TextFit::Overflow> TextFit::overflows(const FormSpec& form,
                                                  std::span<const ElementSpec* const> elements) const
{
    std::vector<Overflow> found;
    for (const auto* spec : elements) {
        if (!*spec->text) continue;
        const Size size = measure(spec->font.family ? spec->font : form.defaultFont, spec->text);
        const Rect parent = spec->parent ? spec->parent->bounds : Rect{0, 0, form.clientWidth, form.clientHeight};
        Overflow overflow = overflowOf(*spec, parent, size);
        if (overflow.right || overflow.bottom) found.push_back(std::move(overflow));
    }
    return found;
}

TextFit::Overflow TextFit::overflowOf(const ElementSpec& spec, const Rect& parent, const Size& size)
{
    const Rect& bounds = spec.bounds;
    // The room each kind of element gives its text.
    int width = 0, height = 0;
    switch (spec.kind) {
    case ElementKind::Label:  // grows with its text, up to its parent's edges
        width = spec.autoSize ? parent.width - bounds.left : bounds.width;
        height = spec.autoSize ? parent.height - bounds.top : bounds.height;
        break;
    case ElementKind::Panel:
        width = bounds.width - 2 * BevelWidth;
        height = bounds.height - 2 * BevelWidth;
        break;
    case ElementKind::GroupBox:
        width = bounds.width - 2 * CaptionInset;
        height = bounds.height;
        break;
    default:  // the memo: its lines, centred, clipped to its box
        width = bounds.width;
        height = bounds.height;
    }
    // What the reader sees must fit: a trailing space or a glyph's side bearing may not.
    // The memo centres its lines; the others start their text at their left edge.
    const int painted = spec.kind == ElementKind::Memo ? size.inkRight - size.inkLeft : size.inkRight;
    return {spec.name, spec.text, std::max(0, painted - width), std::max(0, size.height - height)};
}
