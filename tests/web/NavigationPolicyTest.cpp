// Where addresses go from the program's web views.
#include <gtest/gtest.h>

#include "platform/NavigationPolicy.h"

namespace {
namespace Policy = NavigationPolicy;
using Nav = NavigationPolicy::Navigation;
using Win = NavigationPolicy::NewWindow;

// A scheme comes back in lower case, and an empty result means there is none. The rows need a
// letter first, then letters, digits, '+', '-' or '.' up to the colon. So "a+b-c.d:rest" gives
// "a+b-c.d", while a leading digit, a space, a non-ASCII byte or a missing colon gives nothing.
TEST(NavigationPolicyTest, SchemeIsReadAsTheAddressGrammarHasIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://www.example/", "http"},  {"HTTPS://www.example/", "https"}, {"res:///opt/book/p0", "res"},
        {"MailTo:a@b.example", "mailto"}, {"a+b-c.d:rest", "a+b-c.d"},       {"javascript:alert(1)", "javascript"},
        {"no-colon-here", ""},            {":empty", ""},                     {"1http://x", ""},
        {"ht tp://x", ""},                {"/etc/passwd", ""},                {"", ""},
        {"\xd0\xb0:x", ""},
    };
    for (const auto& [address, scheme] : cases) EXPECT_EQ(Policy::scheme(address), scheme) << address;
}

// The answer depends on the view, the address and the gesture together. The same mailto address
// goes to the mail handler with a gesture and is refused without one, while web pages load either
// way. A res: address loads in the book but is refused in a separate window, even with a gesture.
TEST(NavigationPolicyTest, BookViewKeepsResAndWebPagesSendsMailOutAndRefusesTheRest)
{
    struct Case {
        Policy::View view;
        const char* address;
        bool gesture;
        Nav expected;
    };
    // The about: rows show that the scheme alone does not decide: blank and srcdoc load, but
    // config is refused even with a gesture.
    const Case cases[] = {
        {Policy::View::Book, "res:///opt/book/Mirandolia/p0", false, Nav::Load},
        {Policy::View::Book, "http://www.veldorin.example/online_from_books/news", false, Nav::Load},
        {Policy::View::Book, "HTTPS://www.veldorin.example/", true, Nav::Load},
        {Policy::View::Book, "about:blank", false, Nav::Load},
        {Policy::View::Book, "about:srcdoc", false, Nav::Load},
        {Policy::View::Book, "mailto:reklama@veldorin.example", true, Nav::MailHandler},
        // A page may not start the mail program without the reader.
        {Policy::View::Book, "mailto:reklama@veldorin.example", false, Nav::Refuse},
        {Policy::View::Book, "about:config", true, Nav::Refuse},
        {Policy::View::Book, "javascript:alert(1)", true, Nav::Refuse},
        {Policy::View::Book, "file:///etc/passwd", true, Nav::Refuse},
        {Policy::View::Book, "data:text/html,<p>x</p>", true, Nav::Refuse},
        {Policy::View::Book, "ftp://ftp.example/", true, Nav::Refuse},
        {Policy::View::Book, "blob:http://www.example/1", true, Nav::Refuse},
        {Policy::View::Book, "x-unknown:thing", true, Nav::Refuse},
        {Policy::View::Book, "no scheme", true, Nav::Refuse},
        // A separate window shows web pages only, never the program's documents.
        {Policy::View::Separate, "res:///opt/book/Mirandolia/p0", true, Nav::Refuse},
        {Policy::View::Separate, "http://www.veldorin.example/subscribe.php", false, Nav::Load},
        {Policy::View::Separate, "mailto:a@b.example", true, Nav::MailHandler},
        {Policy::View::Separate, "file:///etc/passwd", true, Nav::Refuse},
    };
    // The message spells out view and gesture because several rows share an address and differ
    // only in those.
    for (const auto& c : cases)
        EXPECT_EQ(Policy::navigation(c.view, c.address, c.gesture), c.expected)
            << c.address << (c.view == Policy::View::Book ? " in the book" : " in a separate window")
            << (c.gesture ? " with a gesture" : " without a gesture");
}

// With a gesture, the method decides where a web address goes: empty, GET and HEAD lead to the
// default browser, POST and PUT to a separate window. Mail goes to its handler only when the
// method is empty; with POST it opens nothing.
TEST(NavigationPolicyTest, NewWindowsOpenOnlyForTheReadersWebAndMailRequests)
{
    struct Case {
        const char* address;
        // Letter case does not matter: "post" must give the same result as "POST".
        const char* method;
        bool gesture;
        Win expected;
    };
    // The rows without a gesture repeat addresses and methods that open something above, so the
    // missing gesture is the only reason for Nothing there.
    const Case cases[] = {
        {"http://www.reestr-predpriyatiy.example/poisk/", "", true, Win::DefaultBrowser},
        {"https://www.example/", "GET", true, Win::DefaultBrowser},
        {"http://www.example/", "HEAD", true, Win::DefaultBrowser},
        {"http://www.veldorin.example/subscribe.php", "POST", true, Win::SeparateWindow},
        {"http://www.veldorin.example/subscribe.php", "post", true, Win::SeparateWindow},
        {"https://www.example/upload", "PUT", true, Win::SeparateWindow},
        {"mailto:a@b.example", "", true, Win::MailHandler},
        // Nothing without the reader's gesture.
        {"http://www.example/", "", false, Win::Nothing},
        {"http://www.veldorin.example/subscribe.php", "POST", false, Win::Nothing},
        {"mailto:a@b.example", "", false, Win::Nothing},
        // Nothing for any other scheme, whoever asks.
        {"javascript:alert(1)", "", true, Win::Nothing},
        {"file:///etc/passwd", "", true, Win::Nothing},
        {"data:text/html,<p>x</p>", "", true, Win::Nothing},
        {"data:text/html,<p>x</p>", "POST", true, Win::Nothing},
        {"res:///opt/book/Mirandolia/p0", "", true, Win::Nothing},
        {"about:blank", "", true, Win::Nothing},
        {"x-unknown:thing", "", true, Win::Nothing},
        {"mailto:a@b.example", "POST", true, Win::Nothing},
        {"", "", true, Win::Nothing},
    };
    // Address, method and gesture are all printed, since no single one of them identifies a row.
    for (const auto& c : cases)
        EXPECT_EQ(Policy::newWindow(c.address, c.method, c.gesture), c.expected)
            << c.address << " " << c.method << (c.gesture ? " with a gesture" : " without a gesture");
}

}  // namespace
