// A command the browser area refuses: the error box shows the failure and the view stays.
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
}  // namespace
