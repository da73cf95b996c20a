// Pages that cannot be shown and a web process that dies: our pages appear, the window and
// its commands keep working.
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "BuildSettings.h"
#include "ErrorBox.h"
#include "WebPageFixture.h"

namespace {
const std::string News = "http://" BOOK_PUBLISHER_SITE_HOST "/online_from_books/news";

// The WebKit web processes started, directly or not, by this test program.
std::vector<pid_t> webProcesses()
{
    std::multimap<pid_t, pid_t> children;
    std::map<pid_t, std::string> names;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            const auto open = line.find('('), close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state;
            pid_t parent;
            rest >> state >> parent;
            children.emplace(parent, pid);
            names[pid] = line.substr(open + 1, close - open - 1);
        }
        closedir(proc);
    }
    std::vector<pid_t> found, pending{getpid()};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        for (auto [it, end] = children.equal_range(parent); it != end; ++it) {
            if (names[it->second].starts_with("WebKitWebProces")) found.push_back(it->second);
            pending.push_back(it->second);
        }
    }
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

TEST_F(PageFaultTest, ASelfSignedCertificateShowsOurPage)
{
    const std::string address = "https://127.0.0.1:" + std::to_string(WebTestEnvironment::secure().port()) + "/secret";
    WebTestEnvironment::secure().serve(address, LoopbackServer::page("<title>never shown</title>"));
    form->OpenInReadingView(address);
    ASSERT_TRUE(waitForText("Не удалось установить защищённое соединение")) << pageText();
    EXPECT_NE(pageText().find("Адрес: " + address), std::string::npos) << pageText();
    EXPECT_EQ(evaluate("document.title"), "Не удалось установить защищённое соединение");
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
    click("Image2");
    ASSERT_TRUE(waitForPage("/advert"));
    EXPECT_NE(pageText().find("Зорелак"), std::string::npos);
    chooseMenuItemAt(onScreen("WebBrowser1"));
    ASSERT_TRUE(form->coverShown());
    click("Label11");
    ASSERT_TRUE(waitFor([&] { return committed.size() >= loads + 2; }));
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    for (pid_t pid : webProcesses())
        for (pid_t dead : victims) EXPECT_NE(pid, dead);
}

}  // namespace
