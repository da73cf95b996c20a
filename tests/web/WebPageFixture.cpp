/*
 * Shows pages in the main window and lets a test read and click them. Scripts run in the web view
 * give a page's text and an element's position, which is turned into a screen point for the real
 * pointer. Pages come from the loopback server.
 */
#include "WebPageFixture.h"

#include <cstdio>

std::string WebPageFixture::textOf(WebKitWebView* view)
{
    return evaluateIn(view, "document.body ? document.body.innerText : ''");
}

bool WebPageFixture::waitForText(const std::string& part, int timeoutMs)
{
    return waitFor(
        [&] {
            // Until loading ends the text may still be the previous page's, which could hold the
            // same words.
            if (webkit_web_view_is_loading(form->browser().view())) return false;
            return pageText().find(part) != std::string::npos;
        },
        timeoutMs);
}

std::string WebPageFixture::fill(std::string text, const std::map<std::string, std::string>& values)
{
    // The search resumes after the inserted value, so a value that contains its own key is not
    // expanded again.
    for (const auto& [key, value] : values)
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

void WebPageFixture::openServedPage(const std::string& url, const std::string& html)
{
    // Served first, so that the answer is there when the view asks for it.
    web().serve(url, LoopbackServer::page(html));
    form->OpenInReadingView(url);
    ASSERT_TRUE(waitForPage(url));
}

WindowFixture::Point WebPageFixture::inPage(const std::string& selector)
{
    // A link wrapped over two lines has a rectangle for each; the centre of their common box could
    // miss both.
    const std::string where = evaluate("(function () { const e = document.querySelector('" + selector +
                                       "'); e.scrollIntoView({block: 'center'});"
                                       " const r = e.getClientRects()[0];"
                                       " return Math.round(r.left + r.width / 2) + ' ' +"
                                       " Math.round(r.top + r.height / 2); })()");
    int x = -1, y = -1;
    if (std::sscanf(where.c_str(), "%d %d", &x, &y) != 2) ADD_FAILURE() << selector << ": " << where;
    pump(100);  // let the scrolled page be drawn
    return onScreen(form->element("WebBrowser1"), x, y);
}

void WebPageFixture::clickInPage(const std::string& selector, int repeat) { clickAt(inPage(selector), 1, repeat); }

void WebPageFixture::expectThePictureAndTheBookToLoad()
{
    // Label11 is clicked on the cover, so the menu has to lead back there first.
    click("Image2");
    ASSERT_TRUE(waitForPage("/advert"));
    EXPECT_NE(pageText().find("Зорелак"), std::string::npos);
    chooseMenuItemAt(onScreen("WebBrowser1"));
    ASSERT_TRUE(form->coverShown());
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
}
