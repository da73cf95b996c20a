/*
 * Lays out the texts of a form's elements with Pango to find out what would go wrong when they are
 * shown: characters no font has, and text larger than the room it is given. Fonts holds the font
 * map and context that all layouts share, built either on the system's font setup or on given
 * folders alone. drawing walks the laid-out glyphs and serves uncovered and fontFiles; measure
 * takes the extents, which overflows passes to overflowOf for comparison with the element's box.
 * The remaining functions word the missing characters and name a Debian package for them.
 */
#include "TextFit.h"

#include <algorithm>
#include <cstdio>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include "FormStyle.h"

namespace {
constexpr double DesignDensity = 96;
}  // namespace

// A null folders keeps fontconfig's usual configuration. Otherwise the map gets a configuration of
// its own, so a font installed elsewhere cannot hide a gap in the given folders.
struct TextFit::Fonts {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = nullptr;
    explicit Fonts(const std::vector<std::string>* folders)
    {
        if (folders && PANGO_IS_FC_FONT_MAP(map)) {
            // Starts empty: no system font folders or rules are loaded, just the cache folder and
            // the fonts added below.
            FcConfig* config = FcConfigCreate();
            // The system's caches of those folders, so they are read rather than scanned again.
            FcConfigParseAndLoadFromMemory(
                config,
                reinterpret_cast<const FcChar8*>("<fontconfig><cachedir>/var/cache/fontconfig</cachedir></fontconfig>"),
                FcFalse);
            for (const auto& folder : *folders)
                FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
            FcConfigDestroy(config);  // the map holds its own reference
        }
        // Created once the map has its configuration, so that layouts see the chosen fonts from
        // the start.
        context = pango_font_map_create_context(map);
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

TextFit::TextFit() : fonts_(new Fonts(nullptr)) {}
TextFit::TextFit(const std::vector<std::string>& fontFolders) : fonts_(new Fonts(&fontFolders)) {}
TextFit::~TextFit() { delete fonts_; }

namespace {
// The text laid out in the window's font for it, as the window lays it out.
PangoLayout* layoutOf(PangoContext* context, const FontSpec& font, const std::string& text)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, FormStyle::pangoFamilies(font.family).c_str());
    // An absolute size is in pixels times PANGO_SCALE (1024), so a pixelHeight of 13 becomes 13312
    // and the context's resolution does not alter it.
    pango_font_description_set_absolute_size(description, font.pixelHeight * PANGO_SCALE);
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    // The layout has its own copy of the description. The layout itself belongs to the caller, who
    // releases it with g_object_unref as drawing and measure do.
    pango_font_description_free(description);
    return layout;
}
}  // namespace

// Collects from one layout both the characters shown as code boxes and the files of the fonts that
// really drew something. Pango may split a text into several runs with different fallback fonts,
// so one text can yield several files.
TextFit::Drawing TextFit::drawing(const FontSpec& font, const std::string& text) const
{
    Drawing drawing;
    PangoLayout* layout = layoutOf(fonts_->context, font, text);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // In a do-while, continue still evaluates the condition, so the iterator moves on to the
        // next run.
        if (!run) continue;  // a line's end
        bool drawn = false;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
            // Must come before the flag test: the invalid-input value also has the unknown flag
            // set and would be listed as a missing character, while the empty glyph lacks it and
            // would count as drawn.
            if (glyph == PANGO_GLYPH_EMPTY || glyph == PANGO_GLYPH_INVALID_INPUT) continue;
            if (!(glyph & PANGO_GLYPH_UNKNOWN_FLAG)) {
                drawn = true;
                continue;
            }
            // An unknown glyph is the character itself, drawn as a box with its code.
            const auto character = static_cast<char32_t>(glyph & ~PANGO_GLYPH_UNKNOWN_FLAG);
            // Control characters are not reported, and a character that occurs repeatedly is
            // listed once, in order of first appearance.
            if (character >= 0x20 &&
                std::find(drawing.missing.begin(), drawing.missing.end(), character) == drawing.missing.end())
                drawing.missing.push_back(character);
        }
        PangoFont* used = run->item->analysis.font;
        // A run made up of boxes alone does not count its font as used. The file name found below
        // stays the pattern's property, so it is copied into the set and not freed.
        if (drawn && used && PANGO_IS_FC_FONT(used)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(used)), FC_FILE, 0, &file) ==
                    FcResultMatch &&
                file)
                drawing.fontFiles.insert(reinterpret_cast<const char*>(file));
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    return drawing;
}

std::vector<TextFit::Uncovered> TextFit::uncovered(const FormSpec& form,
                                                   std::span<const ElementSpec* const> elements) const
{
    std::vector<Uncovered> found;
    for (const auto* spec : elements) {
        if (!*spec->text) continue;
        // An element without a font family of its own takes the form's default font as a whole,
        // size and style included; fontFiles and overflows choose in the same way.
        auto missing = drawing(spec->font.family ? spec->font : form.defaultFont, spec->text).missing;
        if (!missing.empty()) found.push_back({spec->name, spec->text, std::move(missing)});
    }
    return found;
}

std::set<std::string> TextFit::fontFiles(const FormSpec& form, std::span<const ElementSpec* const> elements) const
{
    std::set<std::string> files;
    for (const auto* spec : elements)
        if (*spec->text) files.merge(drawing(spec->font.family ? spec->font : form.defaultFont, spec->text).fontFiles);
    return files;
}

// Chooses the package by the character's script: U+4E2D is Han and gives fonts-noto-cjk. The emoji
// range is tested first because the script lookup could not tell emoji from other common
// characters.
std::string TextFit::debianPackageFor(char32_t character)
{
    // Emoji are of the common script; their fonts are a package of their own.
    if (character >= 0x1F300 && character <= 0x1FAFF) return "fonts-noto-color-emoji";
    switch (g_unichar_get_script(static_cast<gunichar>(character))) {
    case G_UNICODE_SCRIPT_LATIN:
    case G_UNICODE_SCRIPT_GREEK:
    case G_UNICODE_SCRIPT_CYRILLIC:
    case G_UNICODE_SCRIPT_ARMENIAN:
    case G_UNICODE_SCRIPT_GEORGIAN:
    case G_UNICODE_SCRIPT_HEBREW: return "fonts-dejavu-core";
    case G_UNICODE_SCRIPT_HAN:
    case G_UNICODE_SCRIPT_HIRAGANA:
    case G_UNICODE_SCRIPT_KATAKANA:
    case G_UNICODE_SCRIPT_HANGUL:
    case G_UNICODE_SCRIPT_BOPOMOFO: return "fonts-noto-cjk";
    case G_UNICODE_SCRIPT_ARABIC:
    case G_UNICODE_SCRIPT_DEVANAGARI:
    case G_UNICODE_SCRIPT_BENGALI:
    case G_UNICODE_SCRIPT_GURMUKHI:
    case G_UNICODE_SCRIPT_GUJARATI:
    case G_UNICODE_SCRIPT_ORIYA:
    case G_UNICODE_SCRIPT_TAMIL:
    case G_UNICODE_SCRIPT_TELUGU:
    case G_UNICODE_SCRIPT_KANNADA:
    case G_UNICODE_SCRIPT_MALAYALAM:
    case G_UNICODE_SCRIPT_SINHALA:
    case G_UNICODE_SCRIPT_THAI:
    case G_UNICODE_SCRIPT_LAO:
    case G_UNICODE_SCRIPT_KHMER:
    case G_UNICODE_SCRIPT_MYANMAR:
    case G_UNICODE_SCRIPT_ETHIOPIC: return "fonts-noto-core";
    // Empty means no suggestion, as for U+20AC, the euro sign, which is of the common script and
    // outside the emoji range.
    default: return "";
    }
}

// Gives a list such as "U+0416 Ж, U+4E2D 中", with the code padded to at least four hex digits.
std::string TextFit::named(const std::vector<char32_t>& characters)
{
    std::string text;
    for (const char32_t character : characters) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(character));
        // g_unichar_to_utf8 writes at most six bytes and no terminator; the zeroed array supplies
        // it.
        char utf8[8] = {};
        g_unichar_to_utf8(static_cast<gunichar>(character), utf8);
        text += (text.empty() ? "" : ", ") + std::string(code) + utf8;
    }
    return text;
}

// The logical box gives the line height and counts spaces; the ink box gives where painting begins
// and ends. overflowOf needs both, the height from the first and the width from the second.
TextFit::Size TextFit::measure(const FontSpec& font, const std::string& text) const
{
    PangoLayout* layout = layoutOf(fonts_->context, font, text);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // To the nearest pixel: a glyph's antialiased edge a fraction over paints nothing one sees.
    const Size size = {PANGO_PIXELS(logical.width), PANGO_PIXELS(logical.height), PANGO_PIXELS(ink.x),
                       PANGO_PIXELS(ink.x + ink.width)};
    g_object_unref(layout);
    return size;
}

std::vector<TextFit::Overflow> TextFit::overflows(const FormSpec& form,
                                                  std::span<const ElementSpec* const> elements) const
{
    std::vector<Overflow> found;
    for (const auto* spec : elements) {
        if (!*spec->text) continue;
        const Size size = measure(spec->font.family ? spec->font : form.defaultFont, spec->text);
        // An element without a parent is held to the form's client area.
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
        // bounds.left is taken as relative to the parent: a label at 120 in a parent 200 wide has
        // 80 pixels, so text whose ink ends at 95 overflows by 15.
        width = spec.autoSize ? parent.width - bounds.left : bounds.width;
        height = spec.autoSize ? parent.height - bounds.top : bounds.height;
        break;
    case ElementKind::Panel:
        // The bevel takes its width from both opposite edges, so it is subtracted twice.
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
    // Text that fits gives 0, never a negative amount, which lets overflows test the two values as
    // plain conditions. For a memo 100 wide with ink from 10 to 115, painted is 105 and the
    // overflow 5.
    return {spec.name, spec.text, std::max(0, painted - width), std::max(0, size.height - height)};
}
