// The two views and the commands between them, driven with real input.
#include <algorithm>

#include "WindowFixture.h"

namespace {
constexpr auto Slate = WindowFixture::designed(FormLayout::Slate);

class NavigationTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Runs after the window's own tick handler: the width each tick left.
        form->timer().signal_timer().connect([this] { widths.push_back(form->panel6Width()); });
    }
    std::vector<int> widths;
    Point bookArea() { return onScreen("WebBrowser1"); }
};

TEST_F(NavigationTest, EnteringTheBookShowsP0FromItsTopAndFoldsTheRightPanel)
{
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
    EXPECT_EQ(form->panel6Width(), 185);
    EXPECT_EQ(SavedSideWidth, 185);

    click("Label11");
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    EXPECT_EQ(widths, (std::vector<int>{85, -15}));
    EXPECT_FALSE(form->timerEnabled());
    EXPECT_FALSE(form->coverShown());
    EXPECT_TRUE(form->printLinkShown());
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    EXPECT_EQ(evaluate("window.scrollY"), "0");

    // What a reader sees: no column of the right panel's colour is left on the right.
    pump(100);
    const auto row = onScreen(form->element("WebBrowser1"), 5, 300).y;
    const auto right = onScreen(form->client(), form->client().get_width(), 0).x;
    EXPECT_EQ(countInRow(row, right - 185, right, Slate), 0);
}

TEST_F(NavigationTest, BackToTheCoverRestoresThePanelAndEnteringAgainLoadsP0Afresh)
{
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    evaluate("window.scrollTo(0, 4000)");
    ASSERT_NE(evaluate("window.scrollY"), "0");

    chooseMenuItemAt(bookArea());
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
    EXPECT_EQ(form->panel6Width(), 185);
    EXPECT_FALSE(form->timerEnabled());

    const auto loadsBefore = committed.size();
    click("Label11");
    ASSERT_TRUE(waitFor([&] { return committed.size() > loadsBefore; }));
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("window.scrollY"), "0");
}

TEST_F(NavigationTest, ThePictureOpensTheAdvertStraightFromTheCover)
{
    click("Image2");
    ASSERT_TRUE(waitForPage("/advert"));
    EXPECT_EQ(committed.size(), 1u);
    EXPECT_FALSE(form->coverShown());
    EXPECT_NE(evaluate("document.body.innerText").find("Зорелак"), std::string::npos);
}

TEST_F(NavigationTest, BackToTheCoverBetweenTwoTicksLetsTheFoldRunOnFromTheRestoredWidth)
{
    bool returned = false;
    form->timer().signal_timer().connect([&] {
        if (!returned) form->N7Click();  // between the first tick and the second
        returned = true;
    });
    form->OpenInReadingView("about:blank");
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    EXPECT_EQ(widths, (std::vector<int>{85, 85, -15}));
    EXPECT_TRUE(form->coverShown());  // the fold goes on under the cover

    // A command while the panel is folded runs one tick and stops.
    form->OpenInReadingView("about:blank");
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    EXPECT_EQ(widths, (std::vector<int>{85, 85, -15, -115}));
}

TEST_F(NavigationTest, BackToTheCoverOnTheCoverChangesNothingVisible)
{
    chooseMenuItemAt(onScreen("Panel2", 100, 560));
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
    EXPECT_EQ(form->panel6Width(), 185);
    EXPECT_TRUE(committed.empty());
}

// What counts as a click, seen in the commands the window gives the browser area.
class RecordingBrowser : public BrowserCommands {
public:
    void Navigate(const std::string& address) override { addresses.push_back(address); }
    void Print(Gtk::Window&) override {}
    std::vector<std::string> addresses;
};

class ClickTest : public WindowFixture {
protected:
    Browser* commands() override { return &recording; }
    RecordingBrowser recording;
};

// Elements that stay on screen after their first click, so the second press of a
// double-click does reach them.
TEST_F(ClickTest, ADoubleClickRunsTheCommandOnce)
{
    for (const char* name : {"Image2", "Label5", "Label6"}) {
        SCOPED_TRACE(name);
        const auto before = recording.addresses.size();
        clickAt(onScreen(name), 1, 2);
        pump(500);
        EXPECT_TRUE(form->element(name).is_drawable());
        EXPECT_EQ(recording.addresses.size(), before + 1);
        pump(600);  // apart from the next double-click
    }
}

TEST_F(ClickTest, AReleaseOutsideTheElementIsNoClick)
{
    auto& entry = form->element("Label11");
    const double middle = entry.get_height() / 2.0;
    // Pressed on its last column, released two pixels to the right: off it.
    press(onScreen(entry, entry.get_width() - 1, middle), 1);
    moveTo(onScreen(entry, entry.get_width() + 1, middle));
    release(1);
    pump(300);
    EXPECT_TRUE(recording.addresses.empty());
    EXPECT_TRUE(form->coverShown());

    // Pressed and released there on it, it is one.
    press(onScreen(entry, entry.get_width() - 1, middle), 1);
    release(1);
    pump(300);
    EXPECT_EQ(recording.addresses.size(), 1u);
    EXPECT_FALSE(form->coverShown());
}

}  // namespace
