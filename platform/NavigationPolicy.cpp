#include "NavigationPolicy.h"

#include <cctype>

namespace {
bool isWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string NavigationPolicy::scheme(std::string_view address)
{
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    std::string result;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ':') return result;
        const bool allowed = std::isalpha(u) || (!result.empty() && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
        if (!allowed || u >= 0x80) return {};
        result += static_cast<char>(std::tolower(u));
    }
    return {};
}

NavigationPolicy::Navigation NavigationPolicy::navigation(View view, std::string_view address, bool userGesture)
{
    const std::string kind = scheme(address);
    if (isWeb(kind)) return Navigation::Load;
    if (kind == "res") return view == View::Book ? Navigation::Load : Navigation::Refuse;
    // Empty frames that pages make for themselves.
    if (sameText(address, "about:blank") || sameText(address, "about:srcdoc")) return Navigation::Load;
    // A page must not start the mail program on its own.
    if (kind == "mailto") return userGesture ? Navigation::MailHandler : Navigation::Refuse;
    return Navigation::Refuse;
}

NavigationPolicy::NewWindow NavigationPolicy::newWindow(std::string_view address, std::string_view method,
                                                        bool userGesture)
{
    if (!userGesture) return NewWindow::Nothing;
    const std::string kind = scheme(address);
    const bool withoutBody = method.empty() || sameText(method, "GET") || sameText(method, "HEAD");
    if (isWeb(kind)) return withoutBody ? NewWindow::DefaultBrowser : NewWindow::SeparateWindow;
    if (kind == "mailto" && withoutBody) return NewWindow::MailHandler;
    return NewWindow::Nothing;
}
