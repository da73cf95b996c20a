// The browser area loads the executable's own documents by res addresses, and nothing else
// under that scheme.
#include "WindowFixture.h"
#include "platform/ExecutablePath.h"
#include "platform/ResAddress.h"

namespace {
class ResLoadingTest : public WindowFixture {
protected:
    std::string text() { return evaluate("document.documentElement.outerHTML"); }
    // The browser area's page for an address that named no document.
    bool showsMissingDocument()
    {
        // The title is asked for once loading has ended, so a page still on its way is not judged.
        return waitFor([&] {
            return !webkit_web_view_is_loading(form->browser().view()) && evaluate("document.title") == "Документ не найден";
        });
    }
};

TEST_F(ResLoadingTest, DocumentNamesMatchWithoutRegardToCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"p0", "Мирандолия Эсталурина"}, {"P0", "Мирандолия Эсталурина"},
        {"advert", "Зорелак"},          {"ADVERT", "Зорелак"},
        {"Advert", "Зорелак"},
    };
    for (const auto& [name, title] : cases) {
        const auto address = ResAddress::forRunningExecutable(name);
        form->browser().Navigate(address);
        ASSERT_TRUE(waitForPage(std::string("/") + name)) << name;
        // The book has its words in the title and the advert in its body, so both are searched as
        // one text.
        EXPECT_NE(evaluate("document.title + document.body.innerText").find(title), std::string::npos) << name;
    }
}

TEST_F(ResLoadingTest, TheBookShowsItsLettersAndPunctuationAsWritten)
{
    form->browser().Navigate(ResAddress::forRunningExecutable("p0"));
    ASSERT_TRUE(waitForPage("/p0"));
    const auto body = evaluate("document.body.innerText");
    for (const char* mark : {"—", "…", "«", "»", "Мирандолия"})
        EXPECT_NE(body.find(mark), std::string::npos) << mark;
    EXPECT_EQ(evaluate("document.forms[0].B1.value"), "Подписаться");
    // This encoding has no Cyrillic letters, so those found above cannot come from plain bytes of
    // the page; the advert below uses one that has them.
    EXPECT_EQ(evaluate("document.characterSet"), "windows-1252");
    form->browser().Navigate(ResAddress::forRunningExecutable("advert"));
    ASSERT_TRUE(waitForPage("/advert"));
    EXPECT_EQ(evaluate("document.characterSet"), "windows-1251");
}

// Covers unknown names, paths to other files, parent steps written plainly and escaped, an escaped
// slash, a host before the path, an escaped zero byte and an empty name.
TEST_F(ResLoadingTest, AddressesThatDoNotNameOneOfTheDocumentsGetAnErrorPage)
{
    const std::string exe = ExecutablePath::current();
    const std::string cases[] = {
        ResAddress::forDocument(exe, "p1"),
        ResAddress::forDocument(exe, "html"),
        "res:///etc/passwd",
        "res:///etc/p0",
        "res://" + exe + "/..",
        "res://" + exe + "/%2e%2e",
        "res://" + exe + "/p0%2F..%2Fadvert",
        "res://" + exe + "/%2Fp0",
        "res://localhost" + exe + "/p0",
        "res://" + exe + "/p0%00",
        "res://" + exe + "/",
    };
    for (const auto& address : cases) {
        // The error page has the same title for each address, so the one from the round before
        // must be gone, or it would be taken for this round's answer.
        form->browser().Navigate("about:blank");
        ASSERT_TRUE(waitForPage("about:blank"));
        form->browser().Navigate(address);
        ASSERT_TRUE(showsMissingDocument()) << address;
        const auto page = text();
        // The title alone would not show that no document came along with the error, so the whole
        // markup is searched for words of both.
        EXPECT_EQ(page.find("Мирандолия"), std::string::npos) << address;
        EXPECT_EQ(page.find("Зорелак"), std::string::npos) << address;
    }
    // The documents still load afterwards.
    form->browser().Navigate(ResAddress::forRunningExecutable("p0"));
    // A refused address must not leave the view unable to load a proper one.
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_GT(resRequestsSeen(), 0u);
}
}  // namespace
