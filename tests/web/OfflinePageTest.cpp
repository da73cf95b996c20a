// Our page for an address that cannot be fetched, in the book's view and in a separate
// window: drawn, with "Повторить" and F5 fetching the address again; a separate window closes
// with Ctrl+W and Escape.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ErrorBox.h"
#include "WebPageFixture.h"
#include "platform/PageWindow.h"

namespace {
using namespace std::chrono_literals;

// A web server on 127.0.0.1, reached directly rather than through the proxy. Until it is told
// to serve a page it holds each request a while and then answers with no HTTP at all, so the
// load fails late, as on a network that is down and slow to say so. (A connection closed
// without an answer is not used: the HTTP library may retry a GET on it at its own pace.)
// Connections are served at once, and an idle one is kept open.
class FlakyServer {
public:
    FlakyServer()
    {
        listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 64) != 0 ||
            getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "the flaky server cannot listen";
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~FlakyServer()
    {
        stopping_ = true;
        acceptor_.join();
        for (auto& connection : connections_) connection.join();
        close(listenFd_);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // From now on each request gets this page.
    void serve(const std::string& html)
    {
        std::lock_guard lock(mutex_);
        page_ = html;
    }
    // Requests received (speculative connections that send nothing are not counted).
    int requests() const { return requests_; }

private:
    void acceptLoop()
    {
        while (!stopping_) {
            pollfd waiting{listenFd_, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int client = accept(listenFd_, nullptr, nullptr);
            if (client >= 0) connections_.emplace_back([this, client] { handle(client); });
        }
    }

    void handle(int fd)
    {
        std::string received;
        char buffer[4096];
        for (auto end = std::chrono::steady_clock::now() + 60s;
             received.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end && !stopping_;) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
        if (received.find("\r\n\r\n") != std::string::npos) {
            ++requests_;
            std::string page;
            {
                std::lock_guard lock(mutex_);
                page = page_;
            }
            std::string reply = "NOT HTTP\r\n\r\n";
            if (page.empty()) {
                for (int i = 0; i < 30 && !stopping_; ++i) std::this_thread::sleep_for(50ms);
            } else {
                reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                        std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
            }
            if (write(fd, reply.data(), reply.size()) < 0) ADD_FAILURE() << "the flaky server could not answer";
        }
        close(fd);
    }

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::string page_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

class OfflinePageTest : public WebPageFixture {
protected:
    static constexpr const char* Offline = "Страница не открылась";
    static constexpr const char* Reply = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Подписка оформлена</title>"
                                         "</head><body><p>Спасибо!</p></body></html>";

    std::vector<PageWindow*> separate() { return form->browser().separateWindows(); }

    static bool showing(WebKitWebView* view, const std::string& title)
    {
        const char* shown = webkit_web_view_get_title(view);
        return !webkit_web_view_is_loading(view) && shown && title == shown;
    }

    // Where the centre of the first element matching `selector` of the view's page is on the screen.
    Point inView(WebKitWebView* view, const std::string& selector)
    {
        const std::string where = evaluateIn(view, "(function () { const r = document.querySelector('" + selector +
                                                       "').getClientRects()[0]; return Math.round(r.left + r.width / 2)"
                                                       " + ' ' + Math.round(r.top + r.height / 2); })()");
        int x = -1, y = -1;
        if (std::sscanf(where.c_str(), "%d %d", &x, &y) != 2) ADD_FAILURE() << selector << ": " << where;
        return onScreen(*Glib::wrap(GTK_WIDGET(view)), x, y);
    }

    static std::string state(WebKitWebView* view)
    {
        const char* title = webkit_web_view_get_title(view);
        const char* uri = webkit_web_view_get_uri(view);
        return std::string("title '") + (title ? title : "") + "' uri '" + (uri ? uri : "") + "' loading " +
               (webkit_web_view_is_loading(view) ? "yes" : "no");
    }

    void key(const char* keys) { run({"xdotool", "key", keys}); }

    // Pixels of the area's top in our pages' heading colour.
    int headingPixels(Gtk::Widget& area)
    {
        const Point origin = onScreen(area, 0, 0);
        int heading = 0;
        for (int y = origin.y; y < origin.y + std::min(area.get_height(), 200); ++y)
            for (const Colour& c : row(y, origin.x, origin.x + area.get_width()))
                heading += std::abs(c.r - 0x14) < 40 && std::abs(c.g - 0x28) < 40 && std::abs(c.b - 0x6e) < 40;
        return heading;
    }

    // Our page for the failed address is drawn: its heading in the heading's colour.
    void expectOurPageDrawn(Gtk::Widget& area)
    {
        EXPECT_TRUE(waitFor([&] { return headingPixels(area) > 50; })) << "no heading is drawn";
    }
};

TEST_F(OfflinePageTest, APostedFormsWindowShowsOurPageThatFetchesAgainAndClosesByKey)
{
    FlakyServer flaky;
    const std::string action = flaky.url("/subscribe.php");
    openServedPage(std::string(Site) + "/test/subscribe",
                   fill(R"HTML(<!DOCTYPE html><html><head><title>form</title></head><body>
<form method="POST" action="{action}" target="_blank"><input name="Name" value="x">
<input type="submit" id="send" value="send"></form></body></html>)HTML",
                        {{"{action}", action}}));
    clickInPage("#send");
    ASSERT_TRUE(waitFor([&] {
        const auto windows = separate();
        return windows.size() == 1 && windows[0]->get_mapped() && showing(windows[0]->view(), Offline);
    })) << separate().size();
    PageWindow* window = separate().at(0);
    EXPECT_NE(textOf(window->view()).find("Адрес: " + action), std::string::npos) << textOf(window->view());
    expectOurPageDrawn(*window);
    ASSERT_EQ(flaky.requests(), 1);

    // F5 fetches the address again (and fails again).
    clickAt(inView(window->view(), "h1"));
    ASSERT_TRUE(waitFor([&] { return gtk_widget_has_focus(GTK_WIDGET(window->view())); }));
    key("F5");
    ASSERT_TRUE(waitFor([&] { return flaky.requests() > 1; }));
    ASSERT_TRUE(waitFor([&] { return showing(window->view(), Offline); })) << state(window->view()) << " requests " << flaky.requests();

    // "Повторить" with the server answering shows the reply.
    flaky.serve(Reply);
    const int requests = flaky.requests();
    EXPECT_EQ(evaluateIn(window->view(), "document.querySelector('a.retry').textContent"), "Повторить");
    clickAt(inView(window->view(), "a.retry"));
    ASSERT_TRUE(waitFor([&] { return showing(window->view(), "Подписка оформлена"); }));
    EXPECT_GT(flaky.requests(), requests);

    key("ctrl+w");
    ASSERT_TRUE(waitFor([&] { return separate().empty(); }));

    // Another reply's window closes with Escape.
    clickInPage("#send");
    ASSERT_TRUE(waitFor([&] {
        const auto windows = separate();
        return windows.size() == 1 && windows[0]->get_mapped() && showing(windows[0]->view(), "Подписка оформлена");
    }));
    clickAt(inView(separate().at(0)->view(), "p"));
    key("Escape");
    ASSERT_TRUE(waitFor([&] { return separate().empty(); }));
    EXPECT_TRUE(form->get_visible());
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

TEST_F(OfflinePageTest, TheBooksViewFetchesTheAddressAgainWithF5AndRetry)
{
    FlakyServer flaky;
    const std::string news = flaky.url("/news");
    form->OpenInReadingView(news);
    ASSERT_TRUE(waitForText(Offline)) << pageText();
    expectOurPageDrawn(form->element("WebBrowser1"));
    ASSERT_EQ(flaky.requests(), 1);

    clickAt(inPage("h1"));
    // WebKit 2.52 keeps the focus in a widget of its own inside the view.
    ASSERT_TRUE(waitFor([&] {
        return (gtk_widget_get_state_flags(GTK_WIDGET(form->browser().view())) & GTK_STATE_FLAG_FOCUS_WITHIN) != 0;
    }));
    key("F5");
    ASSERT_TRUE(waitFor([&] { return flaky.requests() > 1; }));
    ASSERT_TRUE(waitFor([&] { return showing(form->browser().view(), Offline); }));

    flaky.serve("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Новости</title></head>"
                "<body><h1>Новости издательства</h1></body></html>");
    int requests = flaky.requests();
    clickInPage("a.retry");
    ASSERT_TRUE(waitForText("Новости издательства")) << pageText();
    EXPECT_EQ(pageUrl(), news);
    EXPECT_GT(flaky.requests(), requests);

    // On a page that did load, F5 loads it again.
    requests = flaky.requests();
    key("F5");
    ASSERT_TRUE(waitFor([&] { return flaky.requests() > requests; }));
    ASSERT_TRUE(waitForText("Новости издательства")) << pageText();
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

}  // namespace
