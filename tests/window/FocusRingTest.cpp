// The keyboard's focus ring as a reader sees it: all round each element with a command, a band
// at least 2 pixels thick that stands out by at least 3:1 from what it is drawn over (the
// focused pixels against the same pixels unfocused), on the panels and on the picture alike.
#include <algorithm>
#include <cmath>
#include <map>

#include "FormLayout.h"
#include "KeyboardFixture.h"

namespace {
double luminance(const WindowFixture::Colour& c)
{
    auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const WindowFixture::Colour& a, const WindowFixture::Colour& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class FocusRingTest : public KeyboardFixture {
protected:
    struct Area {
        int width = 0, height = 0;
        std::vector<Colour> pixels;
        const Colour& at(int x, int y) const { return pixels[y * width + x]; }
    };

    Area area(const char* name)
    {
        Gtk::Widget& element = form->element(name);
        const Point corner = onScreen(element, 0, 0);
        Area area{element.get_width(), element.get_height(), {}};
        for (int y = 0; y < area.height; ++y) {
            const auto line = row(corner.y + y, corner.x, corner.x + area.width);
            area.pixels.insert(area.pixels.end(), line.begin(), line.end());
        }
        return area;
    }

    // Tab until the element has the focus, and with it the ring.
    void tabTo(const char* name)
    {
        for (int i = 0; i < 10 && form->get_focus() != &form->element(name); ++i) {
            run({"xdotool", "key", "Tab"});
            pump(150);
        }
        ASSERT_EQ(form->get_focus(), &form->element(name));
        pump(300);
    }

    // At every place along the element's edge, how many of the pixels across the band (from
    // the edge inwards) changed by 3:1 or more; the fewest found, and where.
    static void expectRing(const char* name, const Area& plain, const Area& ringed)
    {
        ASSERT_EQ(plain.pixels.size(), ringed.pixels.size());
        constexpr int Depth = 6;
        int fewest = Depth;
        std::string where;
        auto across = [&](int x, int y, int dx, int dy, const char* edge) {
            int changed = 0;
            for (int d = 0; d < Depth; ++d)
                if (contrast(plain.at(x + d * dx, y + d * dy), ringed.at(x + d * dx, y + d * dy)) >= 3.0) ++changed;
            if (changed < fewest) {
                fewest = changed;
                where = std::string(edge) + " at " + std::to_string(x) + "," + std::to_string(y);
            }
        };
        // Along each side between the corners, where the band runs across the side.
        const int w = plain.width, h = plain.height;
        for (int x = Depth; x < w - Depth; ++x) {
            across(x, 0, 0, 1, "top");
            across(x, h - 1, 0, -1, "bottom");
        }
        for (int y = Depth; y < h - Depth; ++y) {
            across(0, y, 1, 0, "left");
            across(w - 1, y, -1, 0, "right");
        }
        EXPECT_GE(fewest, 2) << name << ": " << where;
    }
};

TEST_F(FocusRingTest, EveryElementWithACommandGetsARingThatStandsOutFromWhatItIsDrawnOver)
{
    // On the cover; at start ">>" has the focus without a ring.
    const char* cover[] = {"Image2", "Label5", "Label6", "Memo1", "Label11"};
    std::map<std::string, Area> plain;
    for (const char* name : cover) plain[name] = area(name);
    for (const char* name : cover) {
        SCOPED_TRACE(name);
        tabTo(name);
        expectRing(name, plain[name], area(name));
    }

    // The print link shows in the reading view only.
    run({"xdotool", "key", "Return"});
    ASSERT_TRUE(waitForPage("/p0"));
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    const Area link = area("Label9");
    form->element("Label6").grab_focus();
    tabTo("Label9");
    expectRing("Label9", link, area("Label9"));
}
}  // namespace
