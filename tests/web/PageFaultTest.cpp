// Pages that cannot be shown and a web process that dies: our pages appear, the window and
// its commands keep working.
#include <algorithm>
#include <csignal>

#include <unistd.h>

#include "BuildSettings.h"
#include "ErrorBox.h"
#include "WebPageFixture.h"
#include "platform/ProcessTable.h"

namespace {
const std::string News = "http://" BOOK_PUBLISHER_SITE_HOST "/online_from_books/news";

// The WebKit web processes started, directly or not, by this test program.
std::vector<pid_t> webProcesses()
{
    std::vector<pid_t> found;
    for (const auto& process : ProcessTable::descendantsOf(getpid(), ProcessTable::read()))
        if (process.name.starts_with("WebKitWebProces")) found.push_back(process.pid);
    return found;
}

class PageFaultTest : public WebPageFixture {};

TEST_F(PageFaultTest, NewsWithTheServerDownShowsOurPageAndTheNextCommandLoadsTheSection)
{
    web().serve(News, LoopbackServer::page("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Новости</title></head>"
                               "<body><h1>Новости издательства</h1></body></html>"));
    web().setRunning(false);
    click("Label5");
    ASSERT_TRUE(waitForText("Страница не открылась")) << pageText();
    const std::string shown = pageText();
    EXPECT_NE(shown.find("Адрес: " + News), std::string::npos) << shown;
    EXPECT_NE(shown.find("Проверьте подключение к Интернету и повторите команду."), std::string::npos) << shown;
    EXPECT_FALSE(form->coverShown());
    EXPECT_TRUE(form->printLinkShown());
    EXPECT_TRUE(ErrorBox::openTexts().empty());

    web().setRunning(true);
    pump(600);  // a second click, not a double-click
    click("Label5");
    ASSERT_TRUE(waitForText("Новости издательства")) << pageText();
    EXPECT_EQ(evaluate("document.title"), "Новости");
    EXPECT_EQ(web().requests().size(), 1u);
}

// The reader reaches a secure address from the web: a section moved there, or a page's link.
// (The program itself loads no https address. For a load given to the view WebKit first opens
// a connection of its own, and when that one fails the certificate the load itself can end as
// "cancelled", about one run in forty, which is no certificate failure to show.)
TEST_F(PageFaultTest, ASelfSignedCertificateShowsOurPage)
{
    const std::string address = "https://127.0.0.1:" + std::to_string(WebTestEnvironment::secure().port()) + "/secret";
    WebTestEnvironment::secure().serve(address, LoopbackServer::page("<title>never shown</title>"));
    const auto expectOurPage = [&](const char* how) {
        ASSERT_TRUE(waitForText("Не удалось установить защищённое соединение")) << how << ": " << pageText();
        EXPECT_NE(pageText().find("Адрес: " + address), std::string::npos) << how << ": " << pageText();
        EXPECT_EQ(evaluate("document.title"), "Не удалось установить защищённое соединение") << how;
    };
    web().serve(News, LoopbackServer::redirectTo(address));
    click("Label5");
    expectOurPage("the section redirected");

    const std::string page = std::string(Site) + "/test/secure-link";
    openServedPage(page, fill("<!DOCTYPE html><title>link</title><p><a id=\"secure\" href=\"{address}\">secure</a></p>",
                              {{"{address}", address}}));
    clickInPage("#secure");
    expectOurPage("a link");
    // No exception was made for the certificate: nothing was ever asked of the server.
    EXPECT_TRUE(WebTestEnvironment::secure().requests().empty());
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

TEST_F(PageFaultTest, AKilledWebProcessLeavesTheWindowWorking)
{
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    const auto victims = webProcesses();
    ASSERT_FALSE(victims.empty());
    for (pid_t pid : victims) kill(pid, SIGKILL);

    ASSERT_TRUE(waitForText("Программа просмотра страниц завершилась")) << pageText();
    EXPECT_TRUE(form->get_visible());
    EXPECT_TRUE(ErrorBox::openTexts().empty());

    // The picture, then the cover and ">>", load their documents afresh.
    const auto loads = committed.size();
    expectThePictureAndTheBookToLoad();
    EXPECT_GE(committed.size(), loads + 2);
    for (pid_t pid : webProcesses())
        for (pid_t dead : victims) EXPECT_NE(pid, dead);
}

// WebKit's web process ends on a redirect to a local file, in a frame or in the main frame,
// before any policy is asked. Our message shows after every such end, however soon, the
// failing page is not fetched again by itself, and the next command works.
TEST_F(PageFaultTest, EveryEndOfTheWebProcessShowsOurMessage)
{
    const std::string toFile = std::string(Site) + "/test/to-file";
    const std::string framed = std::string(Site) + "/test/framed";
    const std::string plain = std::string(Site) + "/test/plain";
    web().serve(toFile, LoopbackServer::redirectTo("file:///etc/passwd"));
    web().serve(framed, LoopbackServer::page("<!DOCTYPE html><title>framed</title><iframe src=\"/test/to-file\"></iframe>"));
    web().serve(plain, LoopbackServer::page("<!DOCTYPE html><title>plain</title><p>Обычная страница</p>"));
    int ended = 0;
    const gulong watch = g_signal_connect(form->browser().view(), "web-process-terminated",
                                          G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer count) {
                                              ++*static_cast<int*>(count);
                                          }),
                                          &ended);
    const auto fetches = [&](const std::string& url) {
        int count = 0;
        for (const auto& request : web().requests()) count += request.url == url;
        return count;
    };
    const auto expectOurMessage = [&](int ends) {
        ASSERT_TRUE(waitFor([&] { return ended == ends; }));
        ASSERT_TRUE(waitForText("Программа просмотра страниц завершилась")) << pageText();
        EXPECT_EQ(evaluate("document.title"), "Страница закрыта из-за сбоя");
        EXPECT_EQ(pageText().find("root:"), std::string::npos);
    };

    form->OpenInReadingView(framed);
    expectOurMessage(1);
    openServedPage(plain, "<!DOCTYPE html><title>plain</title><p>Обычная страница</p>");
    ASSERT_TRUE(waitForText("Обычная страница"));
    form->OpenInReadingView(toFile);
    expectOurMessage(2);
    form->OpenInReadingView(framed);
    expectOurMessage(3);

    pump(1500);
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(fetches(framed), 2);
    EXPECT_EQ(fetches(toFile), 3);  // twice from the frame, once in the main frame
    EXPECT_TRUE(ErrorBox::openTexts().empty());

    // The picture, then the cover and ">>", load their documents in a new process.
    expectThePictureAndTheBookToLoad();
    g_signal_handler_disconnect(form->browser().view(), watch);
}

// A page's link or redirect to a local file never gets as far as our policy (WebKit refuses
// the link and ends its process on the redirect); a load given to the view itself does, and
// WebKit would show the file: our policy is what refuses it.
TEST_F(PageFaultTest, ALocalFileGivenToTheViewIsRefusedByOurPolicy)
{
    static std::vector<std::string> asked;
    const guint signal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
    const gulong hook = g_signal_add_emission_hook(
        signal, 0,
        +[](GSignalInvocationHint*, guint, const GValue* values, gpointer) -> gboolean {
            auto* decision = g_value_get_object(&values[1]);
            if (WEBKIT_IS_NAVIGATION_POLICY_DECISION(decision)) {
                WebKitNavigationAction* action =
                    webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                asked.emplace_back(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
            }
            return TRUE;
        },
        nullptr, nullptr);
    const std::string page = std::string(Site) + "/test/before-the-file";
    openServedPage(page, "<!DOCTYPE html><title>before</title><p>Страница до файла</p>");
    const auto loads = committed.size();

    form->OpenInReadingView("file:///etc/hostname");
    ASSERT_TRUE(waitFor([&] { return std::count(asked.begin(), asked.end(), "file:///etc/hostname") == 1; }));
    pump(1000);
    g_signal_remove_emission_hook(signal, hook);
    EXPECT_EQ(committed.size(), loads);
    EXPECT_EQ(pageUrl(), page);
    EXPECT_EQ(evaluate("document.title"), "before");
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

}  // namespace
