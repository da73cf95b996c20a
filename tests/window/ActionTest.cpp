// The window's commands as window actions: the same action whether a click, the menu or the
// window itself activates it, enabled only where its element is shown.
#include <algorithm>

#include <gtkmm/application.h>

#include "WindowFixture.h"

namespace {
class RecordingBrowser : public BrowserCommands {
public:
    void Navigate(const std::string& address) override { addresses.push_back(address); }
    void Print(Gtk::Window&) override { ++prints; }
    bool canGoBack() const override { return back; }
    bool canGoForward() const override { return forward; }
    void onHistoryChanged(std::function<void()> handler) override { historyChanged = std::move(handler); }
    // As the view's history changes.
    void setHistory(bool canBack, bool canForward)
    {
        back = canBack;
        forward = canForward;
        historyChanged();
    }
    std::vector<std::string> addresses;
    int prints = 0;
    bool back = false, forward = false;
    std::function<void()> historyChanged;
};

class ActionTest : public WindowFixture {
protected:
    Browser* commands() override { return &recording; }
    std::vector<std::string> enabled()
    {
        std::vector<std::string> names;
        for (const auto& name : form->actions()->list_actions())
            if (form->actions()->get_action_enabled(name)) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }
    RecordingBrowser recording;
};

// Each command applies where its element is on show, or where it has something to act on:
// printing, finding and zoom only in the reading view, the next match only while finding, and
// nothing but the menu's item while the menu is open.
TEST_F(ActionTest, EachActionIsEnabledOnlyWhereItApplies)
{
    const std::vector<std::string> always = {"advert",     "business", "close", "cover",
                                             "fullscreen", "mail",     "menu",  "news"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), always.begin(), always.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    const auto cover = with({"enter-book"});
    const auto reading = with({"contents", "find", "find-in-book", "print", "zoom-in", "zoom-out", "zoom-reset"});
    EXPECT_EQ(enabled(), cover);
    recording.setHistory(true, true);  // back and forward only in the reading view
    EXPECT_EQ(enabled(), cover);
    recording.setHistory(false, false);
    form->OpenInReadingView("res://book/p0");
    EXPECT_EQ(enabled(), reading);
    recording.setHistory(true, false);
    EXPECT_EQ(enabled(), with({"back", "contents", "find", "find-in-book", "print", "zoom-in", "zoom-out", "zoom-reset"}));
    recording.setHistory(false, true);
    EXPECT_EQ(enabled(),
              with({"contents", "find", "find-in-book", "forward", "print", "zoom-in", "zoom-out", "zoom-reset"}));
    recording.setHistory(false, false);
    form->activate_action("win.find");
    EXPECT_EQ(enabled(), with({"contents", "find", "find-in-book", "find-next", "find-previous", "print", "zoom-in",
                               "zoom-out", "zoom-reset"}));
    form->findBar().close();
    EXPECT_EQ(enabled(), reading);
    form->activate_action("win.menu");
    ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }));
    EXPECT_EQ(enabled(), std::vector<std::string>{"cover"});
    form->popupMenu().close();
    ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }));
    EXPECT_EQ(enabled(), reading);
    form->N7Click();
    EXPECT_EQ(enabled(), cover);
}

// The keys are the application's accelerators for the window's actions.
TEST_F(ActionTest, TheAcceleratorsAreTheApplicationsForTheWindowsActions)
{
    auto application = form->get_application();
    ASSERT_TRUE(application);
    const std::pair<const char*, std::vector<Glib::ustring>> cases[] = {
        {"win.print", {"<Control>p"}},
        {"win.cover", {"<Alt>Home"}},
        {"win.menu", {"<Shift>F10", "Menu"}},
        {"win.find", {"<Control>f"}},
        {"win.find-in-book", {"<Shift><Control>f"}},  // as GTK writes it
        {"win.fullscreen", {"F11"}},
        {"win.close", {"<Control>w", "<Control>q"}},
        {"win.enter-book", {}},
        {"win.back", {"<Alt>Left", "<Alt>KP_Left", "Back"}},
        {"win.forward", {"<Alt>Right", "<Alt>KP_Right", "Forward"}},
        {"win.contents", {"F9"}},
    };
    for (const auto& [action, accels] : cases) EXPECT_EQ(application->get_accels_for_action(action), accels) << action;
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
