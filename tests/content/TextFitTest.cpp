// The room each element gives its text, and the layout measured as it is given.
#include "TextFit.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr Rect Parent = {500, 400, 300, 200};  // where the parent lies does not matter, only its size

ElementSpec element(ElementKind kind, Rect bounds, bool autoSize = false)
{
    return {.name = "E1", .kind = kind, .parent = nullptr, .bounds = bounds, .text = "text", .autoSize = autoSize};
}

TEST(TextFit, EachKindOfElementGivesItsTextItsOwnRoom)
{
    struct Case {
        const char* what;
        ElementSpec spec;
        TextFit::Size size;  // width, height, inkLeft, inkRight
        int right, bottom;
    };
    const ElementSpec panel = element(ElementKind::Panel, {10, 10, 100, 30});
    const ElementSpec label = element(ElementKind::Label, {10, 10, 100, 30});
    const ElementSpec growing = element(ElementKind::Label, {40, 50, 10, 10}, true);
    const ElementSpec memo = element(ElementKind::Memo, {10, 10, 100, 40});
    const ElementSpec group = element(ElementKind::GroupBox, {8, 360, 185, 113});
    const Case cases[] = {
        // A panel's bevel: two pixels on each side, across and down.
        {"panel, to the bevel", panel, {96, 26, 0, 96}, 0, 0},
        {"panel, a pixel into the right bevel", panel, {97, 26, 0, 97}, 1, 0},
        {"panel, a pixel into the bottom bevel", panel, {96, 27, 0, 96}, 0, 1},
        {"panel, a trailing blank past the bevel", panel, {120, 26, 0, 96}, 0, 0},
        // A label of fixed size: its box, with the glyph's side bearing counted.
        {"label, to its edges", label, {100, 30, 0, 100}, 0, 0},
        {"label, over both edges", label, {103, 35, 2, 103}, 3, 5},
        {"label, a side bearing over", label, {98, 30, 3, 101}, 1, 0},
        // A label that grows with its text: up to its parent's edges from where it starts.
        {"growing label, to its parent's edges", growing, {260, 150, 0, 260}, 0, 0},
        {"growing label, over the right edge", growing, {261, 150, 0, 261}, 1, 0},
        {"growing label, over the bottom edge", growing, {260, 151, 0, 260}, 0, 1},
        // The memo centres its lines: only what is painted counts, not the bearing before it.
        {"memo, ink as wide as the box", memo, {110, 40, 5, 105}, 0, 0},
        {"memo, ink a pixel wider", memo, {110, 40, 5, 106}, 1, 0},
        {"memo, a line too many", memo, {90, 41, 0, 90}, 0, 1},
        // The group frame's caption: eight pixels in on the left and as many free on the right.
        {"group, to the inset", group, {169, 113, 0, 169}, 0, 0},
        {"group, a pixel into the inset", group, {169, 114, 0, 170}, 1, 1},
    };
    for (const Case& c : cases) {
        const TextFit::Overflow overflow = TextFit::overflowOf(c.spec, Parent, c.size);
        EXPECT_EQ(overflow.right, c.right) << c.what;
        EXPECT_EQ(overflow.bottom, c.bottom) << c.what;
        EXPECT_EQ(overflow.element, "E1") << c.what;
        EXPECT_EQ(overflow.text, "text") << c.what;
    }
}

TEST(TextFit, MeasuresTheLayoutItIsGivenInItsFonts)
{
    const TextFit fit;
    const FontSpec defaultFont = {.family = "Verdana", .pixelHeight = 11};
    const FontSpec ownFont = {.family = "Verdana", .pixelHeight = 24, .bold = true};
    const char* const text = "Mirandolia";
    const TextFit::Size small = fit.measure(defaultFont, text), large = fit.measure(ownFont, text);
    ASSERT_GT(small.inkRight, 0);
    ASSERT_GT(large.inkRight, small.inkRight);
    ASSERT_GT(large.height, small.height);

    // A growing label in the window's default font, against the window's client area, and
    // one in a font of its own, against its panel; the panel has no text to measure.
    const auto overflows = [&](int clientWidth, int clientHeight, int panelWidth, int panelHeight) {
        const FormSpec form = {.caption = "",
                               .clientWidth = clientWidth,
                               .clientHeight = clientHeight,
                               .background = 0,
                               .defaultFont = defaultFont,
                               .designDensity = 96,
                               .designTextHeight = 13};
        const ElementSpec inWindow = {.name = "Label1",
                                      .kind = ElementKind::Label,
                                      .parent = nullptr,
                                      .bounds = {20, 0, 1, 1},
                                      .text = text,
                                      .autoSize = true};
        const ElementSpec panel = {.name = "Panel1",
                                   .kind = ElementKind::Panel,
                                   .parent = nullptr,
                                   .bounds = {0, 100, panelWidth, panelHeight}};
        const ElementSpec inPanel = {.name = "Label2",
                                     .kind = ElementKind::Label,
                                     .parent = &panel,
                                     .bounds = {0, 0, 1, 1},
                                     .text = text,
                                     .font = ownFont,
                                     .autoSize = true};
        const std::array<const ElementSpec*, 3> elements = {&inWindow, &panel, &inPanel};
        return fit.overflows(form, elements);
    };

    EXPECT_TRUE(overflows(20 + small.inkRight, small.height, large.inkRight, large.height).empty());

    const auto found = overflows(20 + small.inkRight - 1, small.height - 1, large.inkRight - 2, large.height - 3);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].element, "Label1");
    EXPECT_EQ(found[0].text, text);
    EXPECT_EQ(found[0].right, 1);
    EXPECT_EQ(found[0].bottom, 1);
    EXPECT_EQ(found[1].element, "Label2");
    EXPECT_EQ(found[1].right, 2);
    EXPECT_EQ(found[1].bottom, 3);
}

}  // namespace

namespace {

bool drawnFrom(const TextFit::Drawing& drawing, const std::string& part)
{
    for (const auto& file : drawing.fontFiles)
        if (file.find(part) != std::string::npos) return true;
    return false;
}

constexpr const char* DejaVuFolder = "/usr/share/fonts/truetype/dejavu";

TEST(TextFit, TellsWhichFontsDrawATextAndWhichCharactersNoFontCovers)
{
    const TextFit installed;                   // every font of the machine, as the window finds them
    const TextFit dejaVuOnly({DejaVuFolder});  // a machine without a CJK font
    const FontSpec font = {.family = "Verdana", .pixelHeight = 11};
    struct Case {
        const char* what;
        const TextFit& fit;
        const char* text;
        std::vector<char32_t> missing;
        bool fromDejaVu;  // drawn (also) from DejaVu's files
    };
    const Case cases[] = {
        {"Latin", installed, "Harbour news, café, Ærø", {}, true},
        {"Cyrillic", installed, "Бизнес-предложения", {}, true},
        {"Greek", installed, "Ο Φάρος του Βορρά", {}, true},
        {"CJK, with a CJK font installed", installed, "灯塔地图 ひらがな 한국", {}, false},
        {"CJK, without a CJK font", dejaVuOnly, "灯塔 atlas", {U'灯', U'塔'}, true},
        {"kana and hangul, without a CJK font", dejaVuOnly, "ひら한", {U'ひ', U'ら', U'한'}, false},
        {"a script none of the fonts has", dejaVuOnly, "த", {U'த'}, false},
        {"a character no font has, once however often", installed, "A\uE000B\uE000", {U'\uE000'}, true},
    };
    for (const Case& c : cases) {
        const TextFit::Drawing drawing = c.fit.drawing(font, c.text);
        EXPECT_EQ(drawing.missing, c.missing) << c.what;
        EXPECT_EQ(drawnFrom(drawing, DejaVuFolder), c.fromDejaVu) << c.what;
        if (c.missing.empty()) {
            EXPECT_FALSE(drawing.fontFiles.empty()) << c.what;
        }
    }

    // Drawn in its own font a CJK character is one em wide, not a box of its code.
    const FontSpec large = {.family = "Verdana", .pixelHeight = 20};
    EXPECT_NEAR(installed.measure(large, "灯塔地图").inkRight, 4 * 20, 4);
    EXPECT_NE(installed.measure(large, "灯塔地图").inkRight, dejaVuOnly.measure(large, "灯塔地图").inkRight);
}

TEST(TextFit, NamesTheDebianPackageWhoseFontsCoverAScript)
{
    struct Case {
        char32_t character;
        const char* package;
    };
    const Case cases[] = {
        {U'A', "fonts-dejavu-core"},
        {U'é', "fonts-dejavu-core"},
        {U'Ж', "fonts-dejavu-core"},
        {U'Ω', "fonts-dejavu-core"},
        {U'中', "fonts-noto-cjk"},
        {U'あ', "fonts-noto-cjk"},
        {U'ア', "fonts-noto-cjk"},
        {U'한', "fonts-noto-cjk"},
        {U'ㄅ', "fonts-noto-cjk"},
        {U'த', "fonts-noto-core"},
        {U'ก', "fonts-noto-core"},
        {U'ع', "fonts-noto-core"},
        {U'\U0001F600', "fonts-noto-color-emoji"},
        {U'\uE000', ""},
        {U'\U00013000', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFit::debianPackageFor(c.character), c.package) << static_cast<unsigned>(c.character);
    EXPECT_EQ(TextFit::named({U'中', U'A', U'\U0001F600'}), "U+4E2D 中, U+0041 A, U+1F600 😀");
}

}  // namespace
