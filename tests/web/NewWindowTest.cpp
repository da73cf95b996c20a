// Links and forms that ask for a new window, and links that leave the book's view, clicked as
// a reader clicks them.
#include <cstdio>
#include <filesystem>

#include "BuildSettings.h"
#include "ErrorBox.h"
#include "WebPageFixture.h"
#include "platform/AddressNotice.h"
#include "platform/PageWindow.h"
#include "platform/ResAddress.h"
#include "platform/SeparateWindows.h"

#include <dirent.h>
#include <sys/resource.h>
// After gtkmm: X11 defines macros that its headers use as names.
#include <gdk/x11/gdkx.h>

namespace {
using Launches = std::vector<std::string>;

// Drives the book's view with real pointer clicks and checks where each request for a new window
// or another scheme ends up: a launch of the default browser, a launch of the mail program, a
// separate window, or nowhere. A test loads the book or a served page, clicks, waits for the
// effect, then keeps the main loop running a while so that an unwanted second effect has time to
// show. The launch lists and the list of committed loads grow through a test, so expected counts
// are running totals and the order of the steps matters.
class NewWindowTest : public WebPageFixture {
protected:
    std::vector<PageWindow*> separate() { return form->browser().separateWindows(); }

    // A failed ASSERT_ here leaves only this helper: the calling test goes on to its next line.
    void enterTheBook()
    {
        click("Label11");
        ASSERT_TRUE(waitForPage("/p0"));
        // The page reflows while the right panel folds away.
        ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
        pump(200);
    }

    // The book is still on show, loaded once, and no window of ours opened.
    void expectTheBookUntouched()
    {
        EXPECT_TRUE(pageUrl().ends_with("/p0")) << pageUrl();
        // Holds only while the book is the one page the test has loaded. Call this before
        // openServedPage, which commits a load of its own.
        EXPECT_EQ(committed.size(), 1u);
        EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
        EXPECT_FALSE(form->coverShown());
    }
};

TEST_F(NewWindowTest, AnOutsideLinkGoesToTheDefaultBrowserOncePerClick)
{
    enterTheBook();
    // Reads the link's resolved address by its place among the new-window links, without clicking
    // it. Expected launches are taken from the page itself this way.
    const auto outside = [&](int i) {
        return evaluate("document.querySelectorAll('a[target=_blank]')[" + std::to_string(i) + "].href");
    };
    ASSERT_EQ(outside(0), "http://www.reestr-predpriyatiy.example/poisk/");
    // The count is the total since the test began, not the number added: the calls below pass 1, 2
    // and 4. Waiting for "at least" and then returning the whole list lets an extra launch fail
    // the comparison instead of going unnoticed.
    const auto launchesAfter = [](std::size_t count) {
        EXPECT_TRUE(waitFor([&] { return WebTestEnvironment::browserLaunches().size() >= count; }));
        pump(1500);  // and no more come
        return WebTestEnvironment::browserLaunches();
    };

    clickInPage("a[target=_blank]");
    EXPECT_EQ(launchesAfter(1), Launches{outside(0)});

    // A double-click, its presses 300 ms apart, is one click and one window.
    evaluate("document.querySelectorAll('a[target=_blank]')[19].id = 'last-outside-link'");
    const Point last = inPage("#last-outside-link");
    run({"xdotool", "mousemove", std::to_string(last.x), std::to_string(last.y), "click", "--repeat", "2", "--delay",
         "300", "1"});
    EXPECT_EQ(launchesAfter(2), (Launches{outside(0), outside(19)}));

    // Two clicks 0.4 s apart on two links are two windows.
    const std::string both = evaluate(
        "(function () { const links = document.querySelectorAll('a[target=_blank]');"
        " links[1].scrollIntoView({block: 'center'});"
        " return [1, 2].map(function (i) { const r = links[i].getClientRects()[0];"
        " return Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2);"
        " }).join(' '); })()");
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    // The script scrolls once, then measures both links, so neither needs a scroll that would move
    // the other. It answers with the centre of link 1, then of link 2, within the view: a box with
    // left 100 and width 50 gives x 125. The first client rectangle is used because a link broken
    // over two lines has a box for each.
    ASSERT_EQ(std::sscanf(both.c_str(), "%d %d %d %d", &x1, &y1, &x2, &y2), 4) << both;
    pump(100);
    const Point second = onScreen(form->element("WebBrowser1"), x1, y1);
    const Point third = onScreen(form->element("WebBrowser1"), x2, y2);
    // Both positions are worked out beforehand and one xdotool command makes both clicks, so the
    // gap between them is its own 0.4 s sleep and not the time the test takes to measure.
    run({"xdotool", "mousemove", std::to_string(second.x), std::to_string(second.y), "click", "1", "sleep", "0.4",
         "mousemove", std::to_string(third.x), std::to_string(third.y), "click", "1"});
    EXPECT_EQ(launchesAfter(4), (Launches{outside(0), outside(19), outside(1), outside(2)}));

    expectTheBookUntouched();
    EXPECT_TRUE(separate().empty());
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(web().requests().empty()) << "the viewer fetched " << web().requests().front().url;
    EXPECT_TRUE(WebTestEnvironment::mailLaunches().empty());
}

TEST_F(NewWindowTest, TheSubscriptionFormPostsItsFieldsInASeparateWindow)
{
    const std::string action = std::string(Site) + "/subscribe.php";
    web().serve(action, LoopbackServer::page(
                            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Подписка оформлена</title>"
                            "</head><body><p>Спасибо! Письмо с подтверждением уже в пути.</p></body></html>"));
    enterTheBook();
    evaluate("document.forms[0].Name.value = 'Иван'; document.forms[0].EMail.value = 'ivan@example.ru'; 1");

    clickInPage("input[name=B1]");
    // The title can arrive before the load has ended, so both are checked. The list is fetched
    // anew on each turn because the window does not exist at first.
    ASSERT_TRUE(waitFor([&] {
        const auto windows = separate();
        return windows.size() == 1 && windows[0]->get_visible() && windows[0]->get_title() == "Подписка оформлена" &&
               !webkit_web_view_is_loading(windows[0]->view());
    })) << separate().size();
    // Leaves time for a second post to arrive before the requests are counted.
    pump(500);

    // The page declares windows-1252: letters outside it are sent as character references.
    const auto requests = web().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].url, action);
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    // И is code point 1048, so it is sent as the reference &#1048; whose &, # and ; are then
    // percent-encoded: %26%231048%3B. B1 decodes in the same way to "Подписаться"; a submit
    // button's value is sent only when that button was the one pressed.
    EXPECT_EQ(requests[0].body,
              "Name=%26%231048%3B%26%231074%3B%26%231072%3B%26%231085%3B"
              "&EMail=ivan%40example.ru"
              "&B1=%26%231055%3B%26%231086%3B%26%231076%3B%26%231087%3B%26%231080%3B%26%231089%3B"
              "%26%231072%3B%26%231090%3B%26%231100%3B%26%231089%3B%26%231103%3B");

    PageWindow* reply = separate().at(0);
    EXPECT_EQ(std::string(webkit_web_view_get_uri(reply->view())), action);
    EXPECT_NE(textOf(reply->view()).find("Спасибо! Письмо с подтверждением уже в пути."), std::string::npos);
    // With no parent window set, the reply stands on its own and is not tied to the book's window.
    EXPECT_FALSE(reply->get_transient_for());
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());
    expectTheBookUntouched();

    // Closed on its own, it takes nothing of the viewer with it.
    reply->close();
    // The pointer in reply is not used after this, since its window has left the list.
    ASSERT_TRUE(waitFor([&] { return separate().empty(); }));
    expectTheBookUntouched();
    EXPECT_TRUE(form->get_visible());
}

TEST_F(NewWindowTest, RequestsWithoutAGestureOrForOtherSchemesOpenNothing)
{
    const std::string page = std::string(Site) + "/test/new-windows";
    const std::string res = ResAddress::forRunningExecutable("p0");
    // Only the difference from this count matters, as resources may have been requested before the
    // page is opened.
    const unsigned resBefore = resRequestsSeen();
    openServedPage(page, fill(R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>start</title></head>
<body>
<p><a id="js" target="_blank" href="javascript:document.title='script ran'">javascript</a></p>
<p><a id="file" target="_blank" href="file:///etc/hostname">file</a></p>
<p><a id="data" target="_blank" href="data:text/html,<title>data</title>">data</a></p>
<p><a id="res" target="_blank" href="{res}">res</a></p>
<p><a id="unknown" target="_blank" href="x-unknown:thing">unknown</a></p>
<p><a id="blank" target="_blank" href="about:blank">about</a></p>
<p><button id="two" onclick="window.open('http://one.example/'); window.open('http://two.example/')">two</button></p>
<form id="post" method="POST" action="http://www.veldorin.example/subscribe.php" target="_blank">
<input name="Name" value="x"></form>
<script>
window.open('http://popup.example/');
setTimeout(function () {
  window.open('http://later.example/');
  document.getElementById('post').submit();
  document.title = 'scripted';
}, 300);
</script></body></html>)HTML",
                              {{"{res}", res}}));
    // The page's timer sets this title last, after its window.open and submit(), so once it is
    // seen all the requests made without a click are behind us.
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") == "scripted"; }));

    // These clicks are real gestures, so what is tested here is the refusal of the scheme or
    // address.
    for (const char* link : {"#js", "#file", "#data", "#res", "#unknown", "#blank"}) {
        clickInPage(link);
        pump(300);
    }
    pump(1000);
    // Checked before the button is clicked, so that the list compared afterwards can hold nothing
    // but the button's launch.
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());

    // One click that asks for two windows gets one.
    clickInPage("#two");
    ASSERT_TRUE(waitFor([] { return !WebTestEnvironment::browserLaunches().empty(); }));
    pump(1500);
    EXPECT_EQ(WebTestEnvironment::browserLaunches(), Launches{"http://one.example/"});

    EXPECT_TRUE(separate().empty());
    EXPECT_TRUE(WebTestEnvironment::mailLaunches().empty());
    EXPECT_EQ(resRequestsSeen(), resBefore);
    EXPECT_EQ(pageUrl(), page);
    EXPECT_EQ(evaluate("document.title"), "scripted");  // the page lives and ran no javascript: link
    // A popup or the form's post fetched by the viewer would be listed here under another address.
    for (const auto& request : web().requests()) EXPECT_EQ(request.url, page) << request.method;
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

TEST_F(NewWindowTest, TheBooksMailLinkGoesToTheMailProgramAndOtherSchemesStayRefused)
{
    enterTheBook();
    clickInPage("a[href^=mailto]");
    ASSERT_TRUE(waitFor([] { return !WebTestEnvironment::mailLaunches().empty(); }));
    pump(1200);
    // The two literals are joined by the compiler, so the macro must expand to a string literal.
    EXPECT_EQ(WebTestEnvironment::mailLaunches(), Launches{"mailto:" BOOK_ADVERTISING_CONTACT_ADDRESS});
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());
    expectTheBookUntouched();

    // Links in place to schemes the view refuses leave the page where it is.
    const std::string page = std::string(Site) + "/test/in-place";
    openServedPage(page, R"HTML(<!DOCTYPE html><html><head><title>in place</title></head><body>
<p><a id="file" href="file:///etc/hostname">file</a></p>
<p><a id="data" href="data:text/html,<title>data</title>">data</a></p>
<p><a id="ftp" href="ftp://ftp.example/">ftp</a></p>
<p><a id="unknown" href="x-unknown:thing">unknown</a></p>
<script>setTimeout(function () { location.href = 'mailto:unasked@example.ru'; }, 100);</script>
</body></html>)HTML");
    // Taken after the page has loaded, so a link that navigated would raise the count above it.
    const auto loads = committed.size();
    for (const char* link : {"#file", "#data", "#ftp", "#unknown"}) {
        clickInPage(link);
        pump(300);
    }
    // With the four pauses of 300 ms this makes 1.7 s, well past the 100 ms at which the page's
    // script asks for the mail program.
    pump(500);
    EXPECT_EQ(pageUrl(), page);
    EXPECT_EQ(committed.size(), loads);
    EXPECT_EQ(evaluate("document.title"), "in place");
    // A page cannot start the mail program on its own.
    EXPECT_EQ(WebTestEnvironment::mailLaunches().size(), 1u);
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());
}

TEST_F(NewWindowTest, APagesMailLinksReachTheMailProgramRebuiltFromTheirParts)
{
    struct Case {
        std::string href;
        bool newWindow;
        const char* launched;  // null: refused
    };
    // The subject and body survive, while cc, bcc, attachments and unknown fields are dropped and
    // the rest still launches. An encoded line break, an address with a display name, or a body of
    // 60 * 1024 = 61440 characters refuses the whole link. Several addresses and percent-encoded
    // Cyrillic pass unchanged.
    const Case cases[] = {
        {"mailto:a@x.example?cc=c@evil.example&bcc=d@evil.example&body=hi&attach=/etc/passwd"
         "&attachment=file:///home/reader/.ssh/id_rsa",
         false, "mailto:a@x.example?body=hi"},
        {"mailto:a@x.example?subject=Hi&attach=/etc/passwd&X-Header=1", true, "mailto:a@x.example?subject=Hi"},
        {"mailto:a@b.example%0D%0ABcc:%20evil@x.example", false, nullptr},
        {"mailto:a@b.example?subject=Hi%0D%0ABcc:%20evil@x.example", true, nullptr},
        {"mailto:a@x.example,b@y.example", false, "mailto:a@x.example,b@y.example"},
        {"mailto:a@x.example?body=" + std::string(60 * 1024, 'x'), false, nullptr},
        {"mailto:Evil%20%3Cevil@x.example%3E", true, nullptr},
        {"mailto:info@veldorin.example?subject=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82", false,
         "mailto:info@veldorin.example?subject=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
    };
    std::string links;
    Launches expected;
    // Case i becomes the link with id "m" and i, so case 1 is "m1". Only cases with a launch add
    // to the expected list, in click order: here 0, 1, 4 and 7, four entries.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        links += "<p><a id=\"m" + std::to_string(i) + "\"" + (cases[i].newWindow ? " target=\"_blank\"" : "") +
                 " href=\"" + cases[i].href + "\">mail " + std::to_string(i) + "</a></p>\n";
        if (cases[i].launched) expected.push_back(cases[i].launched);
    }
    const std::string page = std::string(Site) + "/test/mail-links";
    openServedPage(page,
                   "<!DOCTYPE html><html><head><title>mail links</title></head><body>" + links + "</body></html>");

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Cut short because one case's address is over 60 KB long.
        SCOPED_TRACE(cases[i].href.substr(0, 100));
        const auto before = WebTestEnvironment::mailLaunches().size();
        clickInPage("#m" + std::to_string(i));
        if (cases[i].launched) {
            // An EXPECT, so that one failing case does not stop the rest. A refused link gives
            // nothing to wait for; a launch from it would show up in the comparison of whole lists
            // after the loop.
            EXPECT_TRUE(waitFor([&] { return WebTestEnvironment::mailLaunches().size() > before; }));
        }
        pump(400);
    }
    pump(500);
    EXPECT_EQ(WebTestEnvironment::mailLaunches(), expected);
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());
    EXPECT_EQ(pageUrl(), page);
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

TEST_F(NewWindowTest, NothingIsDownloaded)
{
    const std::string file = std::string(Site) + "/files/report.bin";
    // Both links lead to this same reply: one asks for a download by its attribute, the other only
    // by a content type the view cannot show.
    LoopbackServer::Reply binary = LoopbackServer::page("0123456789");
    binary.contentType = "application/octet-stream";
    web().serve(file, binary);
    const std::string page = std::string(Site) + "/test/downloads";
    openServedPage(page, fill(R"HTML(<!DOCTYPE html><html><head><title>downloads</title></head><body>
<p><a id="attribute" download href="{file}">with the download attribute</a></p>
<p><a id="plain" href="{file}">a type the view cannot show</a></p>
</body></html>)HTML",
                              {{"{file}", file}}));
    clickInPage("#attribute");
    pump(1200);
    clickInPage("#plain");
    pump(1500);

    EXPECT_EQ(pageUrl(), page);
    EXPECT_EQ(evaluate("document.title"), "downloads");
    // Looks for part of the name, so a renamed or partly written copy such as "report.bin.part" is
    // found too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(WebTestEnvironment::folder()))
        EXPECT_EQ(entry.path().filename().string().find("report"), std::string::npos) << entry.path();
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());
}

}  // namespace

namespace {
// The count includes the entries "." and ".." and the descriptor opendir itself uses, so 50 open
// descriptors give 53. If the folder cannot be opened the result is 0.
long openDescriptors()
{
    long open = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds)) ++open;
        closedir(fds);
    }
    return open;
}

// Posted forms' replies, one window each, under a descriptor limit that the windows would pass:
// they stop short of it with a notice, and the book goes on working.
TEST_F(NewWindowTest, WindowsBeyondTheBoundAreRefusedWithANoticeAndTheProgramLives)
{
    const std::string action = std::string(Site) + "/subscribe.php";
    web().serve(action, LoopbackServer::page("<!DOCTYPE html><title>reply</title><p>reply</p>"));
    const std::string page = std::string(Site) + "/test/many-windows";
    openServedPage(page, fill(R"HTML(<!DOCTYPE html><html><head><title>many</title></head><body>
<form method="POST" action="{action}" target="_blank"><input name="n" value="1">
<input type="submit" id="go" value="go" style="font-size: 40px"></form></body></html>)HTML",
                              {{"{action}", action}}));
    pump(300);

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    // The limit belongs to the whole process. Restoring it in a destructor covers the early
    // returns of the ASSERT_ lines too, so later tests in this process do not run under the low
    // limit.
    struct Restore {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{before};
    rlimit low = before;
    // Only the soft limit is lowered; the hard one stays, so it can be raised again without
    // privileges. The limit follows what is open now: a count of 120 gives 200.
    low.rlim_cur = openDescriptors() + 80;  // about 16 windows' worth
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    // Measured once and used for all the clicks, which works because each new window is put
    // beneath the book's.
    const Point button = inPage("#go");
    std::size_t shown = 0;
    for (int click = 0; click < 20; ++click) {
        clickAt(button);
        // Each click must end in one of two ways, a further window or the notice, so waiting for
        // either tells them apart without a fixed delay.
        ASSERT_TRUE(waitFor([&] {
            return separate().size() > shown || AddressNotice::current(AddressNotice::Kind::WindowLimit);
        })) << click;
        if (AddressNotice* notice = AddressNotice::current(AddressNotice::Kind::WindowLimit)) {
            EXPECT_NE(notice->address().get_text().find("открыто: " + std::to_string(shown)), std::string::npos)
                << notice->address().get_text();
            // The notice must be gone before the next turn, or that turn would take it for the
            // answer to its own click. The loop goes on after a refusal, so repeated refusals are
            // tried as well.
            notice->dismiss();
            pump(300);
            continue;
        }
        shown = separate().size();
        // Under the book's window, so that the next click reaches the page.
        PageWindow* opened = separate().back();
        // The window must be mapped before its X11 surface is used below, and its load finished so
        // that the descriptors it needs are in use before the next click.
        ASSERT_TRUE(waitFor([&] { return opened->get_mapped() && !webkit_web_view_is_loading(opened->view()); }));
        XLowerWindow(display, gdk_x11_surface_get_xid(opened->get_surface()->gobj()));
        // Xlib buffers requests; this sends the lowering now rather than at some later call.
        XFlush(display);
        pump(500);  // a new click, not a double-click
    }
    // At least two windows shows that the limit is not simply refusing everything, and fewer than
    // 20 after 20 clicks shows that at least one was refused.
    EXPECT_GE(shown, 2u);
    EXPECT_LT(shown, 20u);
    EXPECT_LE(shown, SeparateWindows::MaximumWindows);
    EXPECT_LE(openDescriptors(), static_cast<long>(low.rlim_cur));
    std::printf("%zu windows open under a limit of %ld descriptors\n", shown, static_cast<long>(low.rlim_cur));

    // The book's commands still load its documents.
    expectThePictureAndTheBookToLoad();
}
}  // namespace
