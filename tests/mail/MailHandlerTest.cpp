// A click on the contact text hands the advertising address with its subject to the user's
// mail program: here a fake one that records each address it is started with.
#include <cstdlib>
#include <fstream>
#include <glib.h>

#include "ErrorBox.h"
#include "ShownAddress.h"
#include "WindowFixture.h"
#include "platform/AddressNotice.h"

namespace {
std::string unescaped(const std::string& text)
{
    char* plain = g_uri_unescape_string(text.c_str(), nullptr);
    std::string result = plain ? plain : "<invalid escape>";
    g_free(plain);
    return result;
}

class MailHandlerTest : public WindowFixture {
protected:
    void SetUp() override
    {
        std::remove(requestsFile().c_str());
        WindowFixture::SetUp();
    }

    static std::string requestsFile() { return std::getenv("BOOK_TEST_MAIL_REQUESTS"); }

    // The addresses the mail program was started with, one a start.
    static std::vector<std::string> requests()
    {
        std::vector<std::string> lines;
        std::ifstream in(requestsFile());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Waits for the program to have been started `count` times, and a while longer for
    // starts that should not come.
    std::vector<std::string> requestsAfter(std::size_t count)
    {
        waitFor([&] { return requests().size() >= count; });
        pump(700);
        return requests();
    }
};

TEST_F(MailHandlerTest, EachClickIsOneRequestForTheShownAddressWithTheAdvertisingSubject)
{
    ASSERT_FALSE(shownAddress(*form).empty());
    ASSERT_NE(shownAddress(*form).find('@'), std::string::npos);

    click("Memo1");
    auto seen = requestsAfter(1);
    ASSERT_EQ(seen.size(), 1u);
    const std::string request = seen[0];
    ASSERT_TRUE(request.starts_with("mailto:")) << request;
    const auto fields = request.find('?');
    ASSERT_NE(fields, std::string::npos) << request;
    EXPECT_EQ(unescaped(request.substr(7, fields - 7)), shownAddress(*form));
    ASSERT_TRUE(request.compare(fields, 9, "?subject=") == 0) << request;
    const std::string subject = request.substr(fields + 9);
    EXPECT_EQ(subject.find_first_of(" +"), std::string::npos) << "blanks go as %20: " << subject;
    EXPECT_EQ(unescaped(subject), "Размещение рекламы в электронной книге");

    // A second click, well after the first, is a second request, the same.
    pump(600);
    click("Memo1");
    seen = requestsAfter(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], request);

    // A double-click is one.
    pump(600);
    clickAt(onScreen("Memo1"), 1, 2);
    EXPECT_EQ(requestsAfter(3).size(), 3u);

    EXPECT_EQ(AddressNotice::current(AddressNotice::Kind::Mail), nullptr);
    EXPECT_TRUE(ErrorBox::openTexts().empty());
    EXPECT_TRUE(form->coverShown());
    EXPECT_TRUE(committed.empty());
}

// The whole box of the contact text takes the click, below its last line as well.
TEST_F(MailHandlerTest, AClickBelowTheLastLineOfTheBoxIsARequestToo)
{
    auto& memo = form->element("Memo1");
    auto& panel = *dynamic_cast<ControlHost*>(memo.get_parent());
    const Rect box = panel.childPlacement(memo);
    clickAt(onScreen(panel, box.left + box.width / 2, box.bottom() - 3));
    const auto seen = requestsAfter(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].starts_with("mailto:")) << seen[0];
}

}  // namespace
