// The window's commands as window actions: the same action whether a click, the menu or the
// window itself activates it, enabled only where its element is shown.
#include "WindowFixture.h"

namespace {
class RecordingBrowser : public BrowserCommands {
public:
    void Navigate(const std::string& address) override { addresses.push_back(address); }
    void Print(Gtk::Window&) override { ++prints; }
    std::vector<std::string> addresses;
    int prints = 0;
};

class ActionTest : public WindowFixture {
protected:
    Browser* commands() override { return &recording; }
    std::vector<std::string> enabled()
    {
        std::vector<std::string> names;
        for (const char* name : {"enter-book", "advert", "news", "business", "cover", "print", "mail"})
            if (form->actions()->get_action_enabled(name)) names.push_back(name);
        return names;
    }
    RecordingBrowser recording;
};

TEST_F(ActionTest, EachActionIsEnabledOnlyWhereItsElementIsShown)
{
    const std::vector<std::string> cover = {"enter-book", "advert", "news", "business", "cover", "mail"};
    const std::vector<std::string> reading = {"advert", "news", "business", "cover", "print", "mail"};
    EXPECT_EQ(enabled(), cover);
    form->OpenInReadingView("res://book/p0");
    EXPECT_EQ(enabled(), reading);
    form->N7Click();
    EXPECT_EQ(enabled(), cover);
}

TEST_F(ActionTest, ActivatingAnActionIsTheSameAsClickingItsElement)
{
    EXPECT_TRUE(form->activate_action("win.news"));
    ASSERT_EQ(recording.addresses.size(), 1u);
    EXPECT_NE(recording.addresses[0].find("/online_from_books/news"), std::string::npos);
    EXPECT_FALSE(form->coverShown());
    EXPECT_TRUE(form->printLinkShown());

    form->activate_action("win.print");
    EXPECT_EQ(recording.prints, 1);
    form->activate_action("win.cover");
    EXPECT_TRUE(form->coverShown());
    // Printing has no element on the cover, so nothing prints there.
    form->activate_action("win.print");
    EXPECT_EQ(recording.prints, 1);

    pump(100);  // the cover drawn again
    click("Label11");
    ASSERT_TRUE(waitFor([&] { return recording.addresses.size() == 2; }));
    EXPECT_NE(recording.addresses[1].find("/p0"), std::string::npos);
    EXPECT_FALSE(form->coverShown());
}
}  // namespace
