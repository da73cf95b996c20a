// Web pages cannot reach the program's documents: no frame, image, script, fetch, XHR, top
// navigation, redirect or new window of theirs gets to the res: handler, while the program's
// own loads go on working.
#include "WebPageFixture.h"
#include "platform/ResAddress.h"
#include "platform/ResScheme.h"

namespace {
class ResIsolationTest : public WebPageFixture {
protected:
    void SetUp() override
    {
        WebPageFixture::SetUp();
        res = ResAddress::forRunningExecutable("p0");
        web().serve(redirect, LoopbackServer::redirectTo(res));
    }
    std::string res;
    const std::string redirect = std::string(Site) + "/test/redirect-to-res";
};

TEST_F(ResIsolationTest, NothingAWebPageTriesReachesTheResHandler)
{
    const unsigned before = ResScheme::requestsSeen();

    // Subresources, a frame and a redirected frame, fetch and XHR, all at once.
    const std::string attempts = std::string(Site) + "/test/res-attempts";
    openServedPage(attempts, fill(R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>trying</title>
</head><body>
<iframe src="{res}"></iframe>
<iframe src="{redirect}"></iframe>
<img src="{res}">
<script src="{res}"></script>
<link rel="stylesheet" href="{res}">
<p><button id="open" onclick="window.open('{res}')">open</button></p>
<p><a id="go" href="{res}">go</a></p>
<script>
const tries = [
  fetch('{res}').then(() => 'fetch reached', () => 'fetch refused'),
  fetch('{redirect}').then(() => 'redirect reached', () => 'redirect refused'),
  new Promise(done => {
    try {
      const request = new XMLHttpRequest();
      request.open('GET', '{res}');
      request.onload = () => done('xhr reached');
      request.onerror = () => done('xhr refused');
      request.send();
    } catch (e) { done('xhr refused'); }
  }),
];
Promise.all(tries).then(r => { document.title = r.join(', '); });
</script></body></html>)HTML", {{"{res}", res}, {"{redirect}", redirect}}));
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") != "trying"; }));
    EXPECT_EQ(evaluate("document.title"), "fetch refused, redirect refused, xhr refused");
    pump(500);
    EXPECT_EQ(ResScheme::requestsSeen(), before);

    // A new window and a top navigation, each with the reader's click.
    clickInPage("#open");
    pump(500);
    clickInPage("#go");
    pump(1000);
    EXPECT_EQ(pageUrl(), attempts);
    EXPECT_EQ(ResScheme::requestsSeen(), before);
    EXPECT_TRUE(form->browser().separateWindows().windows().empty());

    // A script setting the location.
    evaluate("location.href = '" + res + "'; 1");
    pump(1000);
    EXPECT_EQ(pageUrl(), attempts);

    // The main frame redirected into res:.
    const auto redirects = [&] {
        int count = 0;
        for (const auto& request : web().requests()) count += request.url == redirect;
        return count;
    };
    const int redirectsBefore = redirects();
    EXPECT_GE(redirectsBefore, 2);  // the frame's and fetch's
    form->OpenInReadingView(redirect);
    ASSERT_TRUE(waitFor([&] { return redirects() > redirectsBefore; }));
    pump(1500);
    EXPECT_EQ(ResScheme::requestsSeen(), before);
    EXPECT_TRUE(WebTestEnvironment::browserLaunches().empty());
    // WebKit cancels that load; a cancelled load is no failure to show.
    EXPECT_EQ(pageText().find("Страница не открылась"), std::string::npos) << pageText();

    // The program's own load still works.
    chooseMenuItemAt(onScreen("WebBrowser1"));
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    EXPECT_GT(ResScheme::requestsSeen(), before);
}

}  // namespace
