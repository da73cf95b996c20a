// A command the browser area refuses: the error box shows the failure and the view stays.
#include <functional>

#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>

#include "ErrorBox.h"
#include "WindowFixture.h"
#include "platform/BrowserError.h"

namespace {
class RefusingBrowser : public BrowserCommands {
public:
    void Navigate(const std::string&) override
    {
        ++navigations;
        throw BrowserError(description, 0x800C0005, "");
    }
    void Print(Gtk::Window&) override { throw BrowserError("", 0x80004005, ""); }
    std::string description = "The address cannot be opened. \r\n";
    int navigations = 0;
};

class CommandFailureTest : public WindowFixture {
protected:
    Browser* commands() override { return &refusing; }
    RefusingBrowser refusing;
};

TEST_F(CommandFailureTest, ARefusedNavigationShowsTheErrorBoxAndLeavesTheCoverUp)
{
    click("Label11");
    ASSERT_TRUE(waitFor([] { return !ErrorBox::openTexts().empty(); }));
    EXPECT_EQ(ErrorBox::openTexts(), std::vector<std::string>{"The address cannot be opened."});
    EXPECT_EQ(refusing.navigations, 1);
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
    EXPECT_FALSE(form->timerEnabled());
    EXPECT_EQ(form->panel6Width(), 185);

    EXPECT_EQ(ErrorBox::openTitles(), std::vector<std::string>{"Tests"});  // the application title

    // One OK button closes it, and the program carries on.
    pump(300);
    run({"xdotool", "key", "Return"});
    ASSERT_TRUE(waitFor([] { return ErrorBox::openTexts().empty(); }));

    // Without a description of its own, the failure's code is shown.
    refusing.description = "";
    click("Label5");
    ASSERT_TRUE(waitFor([] { return !ErrorBox::openTexts().empty(); }));
    EXPECT_EQ(ErrorBox::openTexts(), std::vector<std::string>{"OLE error 800C0005."});
    EXPECT_TRUE(form->coverShown());
}
// The box as a reader sees it: the red stop icon, with the text to its right.
TEST_F(CommandFailureTest, TheErrorBoxShowsTheStopIconBesideTheText)
{
    click("Label11");
    ASSERT_TRUE(waitFor([] { return !ErrorBox::openTexts().empty(); }));
    Gtk::MessageDialog* box = nullptr;
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window); dialog && dialog->get_visible()) box = dialog;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([&] { return box->get_mapped(); }));
    pump(300);

    Gtk::Widget *icon = nullptr, *text = nullptr;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
        if (dynamic_cast<Gtk::Image*>(&widget) && widget.is_drawable()) icon = &widget;
        if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && std::string(label->get_text()) == ErrorBox::openTexts()[0])
            text = label;
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(*box);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);

    const Point corner = onScreen(*icon, 0, 0), textCorner = onScreen(*text, 0, 0);
    EXPECT_GE(icon->get_width(), 32);
    EXPECT_LT(corner.x + icon->get_width(), textCorner.x);                // to the text's left
    EXPECT_LT(corner.y, textCorner.y + text->get_height());              // and level with it
    EXPECT_GT(corner.y + icon->get_height(), textCorner.y);
    // A stop icon is red.
    int red = 0;
    for (int y = 0; y < icon->get_height(); ++y)
        for (const Colour& p : row(corner.y + y, corner.x, corner.x + icon->get_width()))
            red += p.r > 150 && p.g < 90 && p.b < 90;
    EXPECT_GT(red, icon->get_width() * icon->get_height() / 4);
}
// A failure inside a tick of the fold is not swallowed: it reaches the error box, and the
// timer keeps its state, so the fold runs on.
using TickFailureTest = WindowFixture;

TEST_F(TickFailureTest, AFailingTickReachesTheErrorBoxAndTheFoldRunsOn)
{
    std::vector<int> widths;
    bool failed = false;
    // After the window's own tick handler.
    form->timer().signal_timer().connect([&] {
        widths.push_back(form->panel6Width());
        if (failed) return;
        failed = true;
        throw std::runtime_error("The tick failed");
    });
    form->OpenInReadingView("about:blank");
    ASSERT_TRUE(waitFor([] { return !ErrorBox::openTexts().empty(); }));
    EXPECT_EQ(ErrorBox::openTexts(), std::vector<std::string>{"The tick failed."});
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    EXPECT_EQ(widths, (std::vector<int>{85, -15}));
}
}  // namespace
