// Our pages in place of WebKit's.
#include <gtest/gtest.h>

#include "platform/ErrorPage.h"
#include "platform/MarkupText.h"

namespace {
// The search is byte for byte and case-sensitive, so a check for absent text rules out only that
// exact spelling.
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ErrorPageTest, EachFailureNamesTheAddressAndSaysWhatToDo)
{
    // The address has no character that needs escaping, so the checks below can look for it
    // unchanged in both the text and the link.
    const std::string address = "http://www.veldorin.example/online_from_books/news";
    const std::string connection = "Проверьте подключение к Интернету";
    struct Case {
        ErrorPage::Reason reason;
        const char* title;
        bool suggestsConnection;
        bool retries;  // a "Повторить" link to the address
    };
    const Case cases[] = {
        {ErrorPage::Reason::Unreachable, "<title>Страница не открылась</title>", true, true},
        {ErrorPage::Reason::Certificate, "<title>Не удалось установить защищённое соединение</title>", true, false},
        {ErrorPage::Reason::MissingDocument, "<title>Документ не найден</title>", false, false},
    };
    for (const auto& c : cases) {
        const std::string page = ErrorPage::forFailedLoad(c.reason, address);
        EXPECT_TRUE(holds(page, "<meta charset=\"utf-8\">")) << c.title;
        EXPECT_TRUE(holds(page, "lang=\"ru\"")) << c.title;
        EXPECT_TRUE(holds(page, c.title)) << c.title;
        EXPECT_TRUE(holds(page, "Адрес: <span class=\"address\">" + address + "</span>")) << c.title;
        // Comparing two booleans demands absence as well as presence: for MissingDocument the flag
        // is false, so the page fails if it mentions the connection.
        EXPECT_EQ(holds(page, connection), c.suggestsConnection) << c.title;
        EXPECT_EQ(holds(page, "<a class=\"retry\" href=\"" + address + "\">Повторить</a>"), c.retries) << c.title;
        // The bare word is looked up too, because a retry offered in other markup would slip past
        // the exact link above on the Certificate and MissingDocument pages.
        EXPECT_EQ(holds(page, "Повторить"), c.retries) << c.title;
    }
}

TEST(ErrorPageTest, TheAddressCannotAddMarkup)
{
    // This address tries to close the span, open a script and end a quoted attribute, with one
    // quote of each kind.
    const std::string page = ErrorPage::forFailedLoad(ErrorPage::Reason::Unreachable,
                                                      "http://x.example/?a=1&b=</span><script>alert('x\")</script>");
    EXPECT_FALSE(holds(page, "<script>"));
    EXPECT_FALSE(holds(page, "</span><script"));
    // An escaped link reads a=1&amp;b=, so this raw form can match only if the href was written
    // unescaped.
    EXPECT_FALSE(holds(page, "href=\"http://x.example/?a=1&b="));  // nor break out of the link
    EXPECT_TRUE(holds(page, "?a=1&amp;b=&lt;/span&gt;&lt;script&gt;alert(&#39;x&quot;)&lt;/script&gt;"));
    // Text without special characters must come back unchanged, Cyrillic letters included.
    EXPECT_EQ(MarkupText::escape("plain адрес"), "plain адрес");
}

TEST(ErrorPageTest, EndedProcessMessageTellsTheReaderTheNextCommandWorks)
{
    const std::string page = ErrorPage::forEndedProcess();
    EXPECT_TRUE(holds(page, "<title>Страница закрыта из-за сбоя</title>"));
    EXPECT_TRUE(holds(page, "страница откроется заново"));
    EXPECT_FALSE(holds(page, "<script"));
}

}  // namespace
