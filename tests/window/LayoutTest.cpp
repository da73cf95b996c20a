// The window as a reader first sees it: where every element lies and what it shows.
#include <giomm/resource.h>

#include "BuildSettings.h"
#include "FormLayout.h"
#include "WindowFixture.h"
#include "platform/JpegImage.h"

namespace {
// White needs the :: because inside its own initialiser a plain White would already mean the
// constant being declared.
constexpr auto Blue = WindowFixture::designed(FormLayout::Blue), Slate = WindowFixture::designed(FormLayout::Slate),
               White = WindowFixture::designed(::White);

class LayoutTest : public WindowFixture {
protected:
    // Asks the parent ControlHost for the rectangle, so the numbers are relative to that parent,
    // not to the screen. The element must sit directly in a ControlHost.
    Rect placed(const char* name)
    {
        auto& widget = form->element(name);
        auto* host = dynamic_cast<ControlHost*>(widget.get_parent());
        return host->childPlacement(widget);
    }
    // Resizes from outside the program: xdotool finds the window by its caption and asks the X
    // server. The new size arrives later, so this waits until both dimensions match.
    void resizeTo(int width, int height)
    {
        auto& w = *form;
        run({"xdotool", "search", "--name", FormLayout::Form1.caption, "windowsize", std::to_string(width),
             std::to_string(height)});
        ASSERT_TRUE(waitFor([&] { return w.get_width() == width && w.get_height() == height; }));
        pump(100);
    }
};

TEST_F(LayoutTest, AtTheDesignedSizeEveryElementIsWhereTheLayoutPutsIt)
{
    EXPECT_EQ(form->get_width(), 1027);
    EXPECT_EQ(form->get_height(), 712);
    // Aligned panels and the centre area, in the window's client area.
    const std::pair<const char*, Rect> aligned[] = {
        {"Panel1", {0, 0, 1027, 57}},      {"Panel3", {0, 671, 1027, 41}}, {"Panel2", {0, 57, 201, 614}},
        {"Panel6", {842, 57, 185, 614}},   {"WebBrowser1", {201, 57, 641, 614}}, {"enter", {201, 57, 641, 614}},
    };
    // The centre gets what the panels leave: 1027 - 201 - 185 = 641 wide and 712 - 57 - 41 = 614
    // high. The browser and the cover share that rectangle.
    for (const auto& [name, rect] : aligned) EXPECT_EQ(placed(name), rect) << name;
    // Everything else keeps its designed place in its parent; labels take their text's size.
    for (const auto* spec : FormLayout::elements()) {
        // Aligned elements are skipped because their rectangles follow the window's size.
        if (spec->align != Align::None) continue;
        const Rect r = placed(spec->name);
        EXPECT_EQ(r.left, spec->bounds.left) << spec->name;
        EXPECT_EQ(r.top, spec->bounds.top) << spec->name;
        if (!spec->autoSize) {
            EXPECT_EQ(r.width, spec->bounds.width) << spec->name;
            EXPECT_EQ(r.height, spec->bounds.height) << spec->name;
        }
    }
}

TEST_F(LayoutTest, ResizingStretchesOnlyTheAlignedElements)
{
    // The panels keep their thickness and the centre takes the gain: 1200 - 201 - 185 = 814 by 900
    // - 57 - 41 = 802. Panel6 stays at the right edge, at 1200 - 185 = 1015.
    resizeTo(1200, 900);
    const std::pair<const char*, Rect> aligned[] = {
        {"Panel1", {0, 0, 1200, 57}},    {"Panel3", {0, 859, 1200, 41}},       {"Panel2", {0, 57, 201, 802}},
        {"Panel6", {1015, 57, 185, 802}}, {"WebBrowser1", {201, 57, 814, 802}}, {"enter", {201, 57, 814, 802}},
    };
    for (const auto& [name, rect] : aligned) EXPECT_EQ(placed(name), rect) << name;
    // Positions are relative to the parent, so an element keeps the same numbers even if its
    // parent moves.
    for (const char* name : {"Label8", "Label7", "Label10", "Label11", "Memo1", "Image2", "GroupBox1", "Label5"}) {
        const auto* spec = FormLayout::find(name);
        ASSERT_NE(spec, nullptr) << name;
        EXPECT_EQ(placed(name).left, spec->bounds.left) << name;
        EXPECT_EQ(placed(name).top, spec->bounds.top) << name;
    }

    // Smaller than the panels: nothing is squeezed, the centre area just shrinks away.
    resizeTo(400, 300);
    EXPECT_EQ(placed("Panel2"), (Rect{0, 57, 201, 202}));
    EXPECT_EQ(placed("Panel6"), (Rect{215, 57, 185, 202}));
    // 400 - 201 - 185 leaves 14 columns, and 300 - 57 - 41 leaves 202 rows.
    EXPECT_EQ(placed("enter"), (Rect{201, 57, 14, 202}));
}

TEST_F(LayoutTest, TheWindowIsCentredOnTheScreen)
{
    // The expected origin is for a 1280 by 1024 screen: 253 / 2 rounds down to 126, and 312 / 2 is
    // 156.
    const auto origin = onScreen(form->client(), 0, 0);
    EXPECT_EQ(origin.x, (1280 - 1027) / 2);
    EXPECT_EQ(origin.y, (1024 - 712) / 2);
}

TEST_F(LayoutTest, TheCoverShowsItsColoursTitleAndEntryWithThePictureAndNoPrintLink)
{
    pump(300);
    EXPECT_EQ(pixel(onScreen("Panel1", 20, 20)), Blue);
    EXPECT_EQ(pixel(onScreen("Panel3", 20, 20)), Blue);
    EXPECT_EQ(pixel(onScreen("Panel2", 100, 560)), Slate);
    EXPECT_EQ(pixel(onScreen("Panel6", 100, 100)), Slate);
    EXPECT_EQ(pixel(onScreen("enter", 20, 100)), Slate);

    // The ">>" label is white text on the cover's colour.
    auto& entry = form->element("Label11");
    // Summed over every row of the label's box; the threshold asks for visible text without fixing
    // the exact shape of its glyphs.
    int white = 0;
    for (int y = 0; y < entry.get_height(); ++y) {
        const auto row = onScreen(entry, 0, y);
        white += countInRow(row.y, row.x, row.x + entry.get_width(), White);
    }
    EXPECT_GT(white, 40);

    // The picture is drawn from its top-left corner at its natural size.
    auto bytes = Gio::Resource::lookup_data_global(BOOK_RESOURCE_PREFIX "/image/picture.jpg");
    gsize size = 0;
    // The braces matter: their items are evaluated left to right, so get_data() has filled in size
    // before it is read.
    const auto image = JpegImage::decode({static_cast<const char*>(bytes->get_data(size)), size});
    int matching = 0;
    const int probes[][2] = {{5, 5}, {100, 50}, {150, 150}, {195, 185}, {30, 170}};
    for (const auto& [x, y] : probes) {
        // Three bytes per pixel, rows without padding. The same x and y serve for the file and the
        // screen, so a shifted or scaled picture would be compared at the wrong pixels.
        const auto* p = &image.rgb()[(y * image.width() + x) * 3];
        const auto shown = pixel(onScreen("Image2", x, y));
        // Each channel may differ by up to 7 either way.
        if (std::abs(shown.r - p[0]) < 8 && std::abs(shown.g - p[1]) < 8 && std::abs(shown.b - p[2]) < 8) ++matching;
    }
    EXPECT_EQ(matching, 5);

    // Where the print link would be, the left panel shows its own colour.
    EXPECT_FALSE(form->element("Label9").get_visible());
    // Row 606 is near the bottom of the panel, which is 614 high.
    EXPECT_EQ(pixel(onScreen("Panel2", 20, 606)), Slate);
}
}  // namespace
