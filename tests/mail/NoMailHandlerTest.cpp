// With no program for mailto: the desktop shows nothing by itself; the reader is told so,
// with the address to copy.
#include "ErrorBox.h"
#include "ShownAddress.h"
#include "WindowFixture.h"
#include "platform/MailNotice.h"

namespace {

using NoMailHandlerTest = WindowFixture;

TEST_F(NoMailHandlerTest, TheReaderIsShownTheAddressToCopy)
{
    click("Memo1");
    ASSERT_TRUE(waitFor([] { return MailNotice::current() != nullptr; }));
    MailNotice* notice = MailNotice::current();
    ASSERT_TRUE(waitFor([&] { return notice->get_mapped(); }));
    EXPECT_EQ(std::string(notice->address().get_text()), shownAddress(*form));
    EXPECT_TRUE(notice->address().get_selectable());
    EXPECT_TRUE(ErrorBox::openTexts().empty());

    // Asked again, the same notice stays, one of it.
    pump(600);
    click("Memo1");
    pump(300);
    EXPECT_EQ(MailNotice::current(), notice);
    int notices = 0;
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        notices += dynamic_cast<MailNotice*>(window) != nullptr && window->get_visible();
    EXPECT_EQ(notices, 1);

    // Its button closes it, and the window is as it was.
    clickAt(onScreen(*notice->get_default_widget()));
    ASSERT_TRUE(waitFor([] { return MailNotice::current() == nullptr; }));
    EXPECT_TRUE(form->coverShown());
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

}  // namespace
