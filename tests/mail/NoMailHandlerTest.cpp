// With no program for mailto: or for web addresses the desktop shows nothing by itself; the
// reader is told so, with the address to copy.
#include <cstdio>

#include <gdkmm/clipboard.h>
#include <gdkmm/display.h>

#include "ErrorBox.h"
#include "ShownAddress.h"
#include "WindowFixture.h"
#include "platform/AddressNotice.h"

namespace {
using Kind = AddressNotice::Kind;

class NoHandlerTest : public WindowFixture {
protected:
    // The clipboard's text as another program would paste it.
    static std::string clipboardText()
    {
        // Placeholder and error text are in angle brackets, so a failed comparison shows whether
        // nothing came, the read failed or another text was there.
        std::string text = "<nothing>";
        bool done = false;
        auto clipboard = Gdk::Display::get_default()->get_clipboard();
        // This only starts the read. The callback sets done after an error as well, so a failed
        // read ends the wait too.
        clipboard->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
            try {
                text = clipboard->read_text_finish(result);
            } catch (const Glib::Error& error) {
                text = std::string("<") + error.what() + ">";
            }
            done = true;
        });
        waitFor([&] { return done; });
        return text;
    }

    // The notice's "Скопировать" button puts the address on the clipboard; "OK" closes it and
    // leaves the window as it was.
    void expectCopyThenClose(Kind kind)
    {
        AddressNotice* notice = AddressNotice::current(kind);
        ASSERT_NE(notice, nullptr);
        // Copied now, because the notice is gone by the end of this method.
        const std::string address = notice->address().get_text();
        EXPECT_EQ(std::string(notice->copyButton().get_label()), "Скопировать");
        clickAt(settledOnScreen(notice->copyButton()));
        // Each round reads the clipboard afresh, since the new text may arrive some time after the
        // click.
        EXPECT_TRUE(waitFor([&] { return clipboardText() == address; })) << clipboardText();
        // Copying leaves the notice open.
        notice = AddressNotice::current(kind);
        ASSERT_NE(notice, nullptr);
        // The closing button is reached as the notice's default widget, so this step relies on
        // "OK" being the default.
        clickAt(settledOnScreen(*notice->get_default_widget()));
        ASSERT_TRUE(waitFor([&] { return AddressNotice::current(kind) == nullptr; }));
        EXPECT_TRUE(ErrorBox::openTexts().empty());
    }
};

TEST_F(NoHandlerTest, TheReaderIsShownTheAddressAndSubjectToCopy)
{
    click("Memo1");
    ASSERT_TRUE(waitFor([] { return AddressNotice::current(Kind::Mail) != nullptr; }));
    AddressNotice* notice = AddressNotice::current(Kind::Mail);
    // A notice can be current before it is on screen; the check that the subject is mapped needs
    // it shown.
    ASSERT_TRUE(waitFor([&] { return notice->get_mapped(); }));
    EXPECT_EQ(std::string(notice->address().get_text()), shownAddress(*form));
    EXPECT_TRUE(notice->address().get_selectable());
    EXPECT_TRUE(notice->subject().get_mapped());
    EXPECT_EQ(std::string(notice->subject().get_text()), "Тема: Размещение рекламы в электронной книге");
    EXPECT_TRUE(notice->subject().get_selectable());
    EXPECT_TRUE(ErrorBox::openTexts().empty());

    // Asked again, the same notice stays, one of it.
    pump(600);
    // The pause before this click keeps the two from being taken for a double-click.
    click("Memo1");
    pump(300);
    EXPECT_EQ(AddressNotice::current(Kind::Mail), notice);
    int notices = 0;
    // The pointer above shows that the current notice is unchanged; counting the visible windows
    // also catches a second one that current() does not return.
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        notices += dynamic_cast<AddressNotice*>(window) != nullptr && window->get_visible();
    EXPECT_EQ(notices, 1);

    expectCopyThenClose(Kind::Mail);
    EXPECT_TRUE(form->coverShown());
}

TEST_F(NoHandlerTest, AnOutsideLinkWithoutAWebBrowserShowsItsAddressToCopy)
{
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    pump(300);
    // The href property is the resolved address, which is what the notice has to show, whatever
    // form the page's markup uses.
    const std::string link = evaluate("document.querySelector('a[target=_blank]').href");
    // Scrolls the link into view before measuring it. The first rectangle is used because a link
    // wrapped over two lines has several, and the middle of their common box may lie outside its
    // text.
    const std::string where = evaluate("(function () { const e = document.querySelector('a[target=_blank]');"
                                       " e.scrollIntoView({block: 'center'}); const r = e.getClientRects()[0];"
                                       " return Math.round(r.left + r.width / 2) + ' ' +"
                                       " Math.round(r.top + r.height / 2); })()");
    int x = -1, y = -1;
    // Both numbers must be read, or the click below would go to a point off the link.
    ASSERT_EQ(std::sscanf(where.c_str(), "%d %d", &x, &y), 2) << where;
    pump(100);
    clickAt(onScreen(form->element("WebBrowser1"), x, y));

    // The notice appears some time after the click, so the pointer is tested for null before
    // asking whether it is mapped.
    ASSERT_TRUE(waitFor([] {
        auto* notice = AddressNotice::current(Kind::WebBrowser);
        return notice && notice->get_mapped();
    }));
    AddressNotice* notice = AddressNotice::current(Kind::WebBrowser);
    EXPECT_EQ(std::string(notice->message().get_text()), "Не найден веб-браузер. Адрес:");
    EXPECT_EQ(std::string(notice->address().get_text()), link);
    EXPECT_TRUE(notice->address().get_selectable());
    // A web address has no subject, so that line of the notice stays hidden.
    EXPECT_FALSE(notice->subject().get_visible());
    // The front() in the message is evaluated only when the expectation fails, and then the list
    // has an entry.
    EXPECT_TRUE(ErrorBox::openTexts().empty()) << ErrorBox::openTexts().front();
    EXPECT_EQ(AddressNotice::current(Kind::Mail), nullptr);

    expectCopyThenClose(Kind::WebBrowser);
    // The book must still be on its own page: the outside link was not opened in its place.
    EXPECT_TRUE(pageUrl().ends_with("/p0")) << pageUrl();
}

}  // namespace
