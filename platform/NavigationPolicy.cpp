/*
 * Decides from the address, the kind of view, the request method and the reader's gesture alone,
 * keeping no state. Both decisions first reduce the address to its scheme, and whatever matches no
 * rule ends as Refuse or Nothing.
 */
#include "platform/NavigationPolicy.h"

#include "platform/AsciiText.h"

namespace NavigationPolicy {
namespace {
bool isWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string scheme(std::string_view address)
{
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    std::string result;
    for (char c : address) {
        if (c == ':') return result;
        const bool allowed = isLetter(c) || (!result.empty() && (isDigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed) return {};
        result += AsciiText::lower(c);
    }
    return {};
}

Navigation navigation(View view, std::string_view address, bool userGesture)
{
    const std::string kind = scheme(address);
    if (isWeb(kind)) return Navigation::Load;
    // Separate windows show web pages, so the program's own documents are refused there even after
    // a click.
    if (kind == "res") return view == View::Book ? Navigation::Load : Navigation::Refuse;
    // Empty frames that pages make for themselves.
    if (AsciiText::equalIgnoringCase(address, "about:blank") || AsciiText::equalIgnoringCase(address, "about:srcdoc"))
        return Navigation::Load;
    // A page must not start the mail program on its own.
    if (kind == "mailto") return userGesture ? Navigation::MailHandler : Navigation::Refuse;
    return Navigation::Refuse;
}

NewWindow newWindow(std::string_view address, std::string_view method, bool userGesture)
{
    if (!userGesture) return NewWindow::Nothing;
    const std::string kind = scheme(address);
    const bool withoutBody =
        method.empty() || AsciiText::equalIgnoringCase(method, "GET") || AsciiText::equalIgnoringCase(method, "HEAD");
    if (isWeb(kind)) return withoutBody ? NewWindow::DefaultBrowser : NewWindow::SeparateWindow;
    // A mailto: form sent by POST falls through to Nothing, because only http and https may get a
    // separate window.
    if (kind == "mailto" && withoutBody) return NewWindow::MailHandler;
    return NewWindow::Nothing;
}

}  // namespace NavigationPolicy
