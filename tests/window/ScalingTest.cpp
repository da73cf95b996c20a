// A desktop at 120 pixels per inch: the layout grows with the height of the default font's text.
#include <gtkmm/settings.h>

#include "WindowFixture.h"

namespace {
class ScaledWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        Gtk::Settings::get_default()->property_gtk_xft_dpi() = 120 * 1024;
        WindowFixture::SetUp();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        Gtk::Settings::get_default()->property_gtk_xft_dpi() = 96 * 1024;
    }
    Rect placed(const char* name)
    {
        auto& widget = form->element(name);
        return dynamic_cast<ControlHost*>(widget.get_parent())->childPlacement(widget);
    }
};

TEST_F(ScaledWindowTest, ElementsAndFontsFollowTheTextHeight)
{
    // The window's own size is not scaled.
    EXPECT_EQ(form->get_width(), 1027);
    EXPECT_EQ(form->get_height(), 712);
    EXPECT_EQ(SavedSideWidth, 228);
    EXPECT_EQ(placed("Panel1").height, 70);
    EXPECT_EQ(placed("Label9").top, 738);  // below the panel's bottom at this window size
    EXPECT_EQ(placed("Label11").left, 335);
    // A 24-pixel title font becomes 28 pixels: the label's line grows by about that much.
    const int height = form->element("Label8").get_height();
    EXPECT_GE(height, 32);
    EXPECT_LE(height, 36);
}

TEST_F(ScaledWindowTest, TheFoldLeavesASliverWhenScaled)
{
    std::vector<int> widths;
    form->timer().signal_timer().connect([&] { widths.push_back(form->panel6Width()); });
    form->browser().Navigate("about:blank");
    form->OpenInReadingView("about:blank");
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    EXPECT_EQ(widths, (std::vector<int>{128, 28}));
}
// Back to the cover, the panel gets the width recorded when the window was shown, which the
// scaling made 228, not the designed 185.
TEST_F(ScaledWindowTest, BackToTheCoverRestoresTheRecordedWidth)
{
    ASSERT_EQ(SavedSideWidth, 228);
    form->OpenInReadingView("about:blank");
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    ASSERT_EQ(form->panel6Width(), 28);
    chooseMenuItemAt(onScreen("Panel2", 100, 500));
    EXPECT_TRUE(form->coverShown());
    EXPECT_EQ(form->panel6Width(), 228);
    pump(100);
    // On screen: the right 228 pixels are the panel, its edges aside.
    auto& panel = form->element("Panel6");
    ASSERT_EQ(panel.get_width(), 228);
    const Point left = onScreen(panel, 0, 100);
    EXPECT_EQ(countInRow(left.y, left.x + 1, left.x + 227, designed(FormLayout::Slate)), 226);
    EXPECT_EQ(onScreen(form->client(), form->client().get_width(), 0).x - left.x, 228);
}
}  // namespace
