// Back and forward in the reading view with the reader's own keys and buttons: to the place
// the reader left a chapter at (pixels), past a web page that replaced the book, and never while
// a text field takes the key.
#include <cstdio>

#include "ExtraDocuments.h"
#include "WebPageFixture.h"
#include "platform/ResAddress.h"

namespace {
constexpr int Blocks = 60, BlockHeight = 100;
constexpr WindowFixture::Colour Green{0x28, 0xB4, 0x63}, White{0xFF, 0xFF, 0xFF};

// Each block of the long document has a colour of its own, so a pixel tells the place.
WindowFixture::Colour blockColour(int block)
{
    return {(block * 37) % 200 + 30, (block * 53) % 200 + 30, (block * 71) % 200 + 30};
}

std::string hex(WindowFixture::Colour c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// A long chapter of coloured blocks, with a link to the next chapter and one out to the web.
std::string longChapter()
{
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>first</title><style>"
        "body { margin: 0 } div, a { display: block; height: 100px }</style></head><body>";
    for (int block = 0; block < Blocks; ++block) {
        const std::string style = " style=\"background: " + hex(blockColour(block)) + "\"";
        if (block == 25)
            html += "<a id=\"next\" href=\"history2\"" + style + "></a>";
        else if (block == 35)
            html += "<a id=\"out\" href=\"http://www.veldorin.example/outside\"" + style + "></a>";
        else
            html += "<div" + style + "></div>";
    }
    return html + "</body></html>";
}

constexpr const char* NextChapter = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>second</title>
<style>body { margin: 0; background: #28B463 }</style></head><body>
<p style="padding: 200px 40px"><input id="field" value="abc"></p></body></html>)HTML";

class HistoryTest : public WebPageFixture {
protected:
    void SetUp() override
    {
        WebPageFixture::SetUp();
        ExtraDocuments::add(form->browser(), {{"HISTORY1", longChapter()}, {"HISTORY2", NextChapter}});
        web().serve(std::string(Site) + "/outside",
                    LoopbackServer::page("<html><body style='margin: 0; background: #FFFFFF'>outside</body></html>"));
        ASSERT_TRUE(focusWindow());
        form->OpenInReadingView(ResAddress::forRunningExecutable("history1"));
        ASSERT_TRUE(waitForPage("/history1"));
        ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));  // the page at its final width
    }

    bool enabled(const char* action) { return form->actions()->get_action_enabled(action); }
    int scrollY() { return std::stoi(evaluate("String(Math.round(window.scrollY))")); }

    // A point near the top of the page, and the colour the long chapter shows there when
    // scrolled to `y`.
    Point probe() { return onScreen(form->element("WebBrowser1"), 30, 30); }
    Colour expectedAt(int y) { return blockColour((y + 30) / BlockHeight); }
    bool shows(Colour colour)
    {
        return waitFor([&] { return pixel(probe()) == colour; });
    }
    // Scrolls the link into view, as a reader would before following it; returns the place.
    int scrollTo(const char* link)
    {
        inPage(link);
        pump(200);
        const int y = scrollY();
        EXPECT_GT(y, 0);
        EXPECT_TRUE(shows(expectedAt(y))) << y;
        return y;
    }
    // Back at the long chapter, at `y`, as the reader sees it.
    void expectBackAt(int y)
    {
        ASSERT_TRUE(waitForPage("/history1"));
        EXPECT_TRUE(waitFor([&] { return scrollY() == y; })) << scrollY() << " instead of " << y;
        EXPECT_TRUE(shows(expectedAt(y))) << "the pixel is not the block at " << y;
    }
};

TEST_F(HistoryTest, BackAfterAChapterLinkReturnsToTheReadersPlaceAndForwardGoesOnAgain)
{
    EXPECT_FALSE(enabled("back"));  // nothing before the first page, not even the empty one
    EXPECT_FALSE(enabled("forward"));
    const int place = scrollTo("#next");
    clickAt(inPage("#next"));
    ASSERT_TRUE(waitForPage("/history2"));
    EXPECT_TRUE(shows(Green));
    ASSERT_TRUE(waitFor([&] { return enabled("back"); }));
    EXPECT_FALSE(enabled("forward"));

    keys({"alt+Left"});
    expectBackAt(place);
    ASSERT_TRUE(waitFor([&] { return enabled("forward"); }));
    keys({"alt+Right"});
    ASSERT_TRUE(waitForPage("/history2"));
    EXPECT_TRUE(shows(Green));
    EXPECT_FALSE(enabled("forward"));

    // The mouse's back and forward buttons, over the page.
    clickAt(probe(), 8);
    expectBackAt(place);
    clickAt(probe(), 9);
    ASSERT_TRUE(waitForPage("/history2"));
    EXPECT_TRUE(shows(Green));

    // On the cover there is no going back; ">>" still opens P0 from its top, after which the
    // chapter before it is a page back.
    chooseMenuItemAt(probe());
    ASSERT_TRUE(form->coverShown());
    EXPECT_FALSE(enabled("back"));
    keys({"alt+Left"});
    clickAt(onScreen("Label8"), 8);
    EXPECT_TRUE(form->coverShown());
    pump(200);
    EXPECT_NE(pageUrl().find("/history2"), std::string::npos);
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));  // the back button's press held no click back
    EXPECT_EQ(scrollY(), 0);
    keys({"alt+Left"});
    ASSERT_TRUE(waitForPage("/history2"));
}

TEST_F(HistoryTest, BackAfterAnOutsidePageThatReplacedTheBookReturnsToTheBookAtTheReadersPlace)
{
    const int place = scrollTo("#out");
    clickAt(inPage("#out"));
    ASSERT_TRUE(waitForPage("/outside"));
    EXPECT_TRUE(shows(White));
    ASSERT_TRUE(waitFor([&] { return enabled("back"); }));

    keys({"alt+Left"});
    expectBackAt(place);
    EXPECT_EQ(evaluate("document.title"), "first");  // the book's document, served again
    keys({"alt+Right"});
    ASSERT_TRUE(waitForPage("/outside"));
    EXPECT_TRUE(shows(White));
}

TEST_F(HistoryTest, BackSpaceDeletesInATextFieldAndGoesBackOnlyWhereNoFieldTakesIt)
{
    const int place = scrollTo("#next");
    clickAt(inPage("#next"));
    ASSERT_TRUE(waitForPage("/history2"));

    // In the page's field: the key deletes, the page stays.
    clickAt(inPage("#field"));
    ASSERT_TRUE(waitFor([&] { return evaluate("document.activeElement.id") == "field"; }));
    evaluate("document.getElementById('field').setSelectionRange(3, 3)");
    keys({"BackSpace"});
    EXPECT_TRUE(waitFor([&] { return evaluate("document.getElementById('field').value") == "ab"; }));
    pump(500);
    EXPECT_NE(pageUrl().find("/history2"), std::string::npos);

    // In the find bar's entry, the same.
    keys({"ctrl+f"});
    ASSERT_TRUE(form->findBar().isOpen());
    run({"xdotool", "type", "--delay", "80", "xy"});
    ASSERT_TRUE(waitFor([&] { return std::string(form->findBar().entry().get_text()) == "xy"; }));
    keys({"BackSpace"});
    EXPECT_EQ(std::string(form->findBar().entry().get_text()), "x");
    pump(300);
    EXPECT_NE(pageUrl().find("/history2"), std::string::npos);
    keys({"Escape"});
    ASSERT_FALSE(form->findBar().isOpen());

    // In the page outside any field (a click on its background): back.
    clickAt(onScreen(form->element("WebBrowser1"), 400, 60));
    ASSERT_TRUE(waitFor([&] { return evaluate("document.activeElement.id") != "field"; }));
    keys({"BackSpace"});
    expectBackAt(place);
    keys({"shift+BackSpace"});
    ASSERT_TRUE(waitForPage("/history2"));
}
}  // namespace
