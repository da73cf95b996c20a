// The browser area's web process is started under the cover once the window is on screen,
// and never takes the place of a page the reader has asked for.
#include "WindowFixture.h"
#include "platform/ResAddress.h"

namespace {
// Each test makes and shows its window itself, to act before the first frame.
class PrewarmTest : public WindowFixture {
protected:
    void SetUp() override { form = std::make_unique<TForm1>(); }
    void TearDown() override
    {
        form.reset();
        pump(50);
    }
    void showAndWait()
    {
        form->set_visible(true);
        ASSERT_TRUE(waitFor([&] { return form->get_mapped() && form->get_width() > 0; }));
    }
};

TEST_F(PrewarmTest, TheEmptyPageLoadsUnderTheCoverAfterTheFirstFrame)
{
    EXPECT_EQ(pageUrl(), "");  // nothing is loaded before the window is shown
    showAndWait();
    ASSERT_TRUE(waitForPage("about:blank"));
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
    EXPECT_EQ(evaluate("document.body.innerText"), "");

    // Entering the book afterwards shows P0 from its top.
    form->Label11Click(form->element("Label11"));
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    EXPECT_EQ(evaluate("window.scrollY"), "0");
}

TEST_F(PrewarmTest, APageAskedForBeforeTheFirstFrameIsKept)
{
    form->OpenInReadingView(ResAddress::forRunningExecutable("advert"));
    showAndWait();
    ASSERT_TRUE(waitForPage("/advert"));
    pump(500);
    const auto url = pageUrl();
    EXPECT_EQ(url.substr(url.size() - 7), "/advert");
    EXPECT_NE(evaluate("document.body.innerText").find("Зорелак"), std::string::npos);
}
}  // namespace
