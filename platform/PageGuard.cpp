/*
 * Connects one web view's signals to NavigationPolicy and carries out the verdicts: an address is
 * loaded in the view, handed to the desktop, given a separate window or dropped. Policy decisions
 * arrive in decidePolicy() and requests for a new view in create(); both send outside openings
 * through openOutside(), which asks for the gesture's allowance. Failed loads and ended processes
 * meet in showFailure(), which records the address that reload() tries again. The desktop hand-off
 * is shared by all guards and does nothing until handOffTo() sets it.
 */
#include "platform/PageGuard.h"

#include <exception>
#include <string_view>

#include <glibmm/main.h>

#include "platform/ErrorPage.h"
#include "platform/MainLoopFailure.h"

namespace {
// A string_view must not be built from a null pointer, and WebKit's getters may return one; null
// becomes an empty address or method.
std::string_view text(const char* value) { return value ? value : ""; }

const char* requestAddress(WebKitNavigationAction* action)
{
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    return request ? webkit_uri_request_get_uri(request) : nullptr;
}

const char* requestMethod(WebKitNavigationAction* action)
{
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    return request ? webkit_uri_request_get_http_method(request) : nullptr;
}

// The address given here becomes the view's own address, so the error page stands under the
// address that failed and reload() can recognise it.
void showPage(WebKitWebView* view, const std::string& html, const char* address)
{
    webkit_web_view_load_alternate_html(view, html.c_str(), address && *address ? address : "about:blank", nullptr);
}
}  // namespace

// PageDialogs keeps a reference to input_, so input_ has to outlive dialogs_.
PageGuard::PageGuard(WebKitWebView* view, NavigationPolicy::View kind, OpenSeparate openSeparate)
    : view_(view),
      kind_(kind),
      openSeparate_(std::move(openSeparate)),
      input_(view, [this] { reload(); }),
      dialogs_(view, input_)
{
    const std::pair<const char*, GCallback> handlers[] = {
        {"decide-policy", G_CALLBACK(decidePolicy)},
        {"create", G_CALLBACK(create)},
        {"load-failed", G_CALLBACK(loadFailed)},
        {"load-failed-with-tls-errors", G_CALLBACK(loadFailedWithTlsErrors)},
        {"web-process-terminated", G_CALLBACK(processTerminated)},
    };
    for (const auto& [signal, handler] : handlers) handlers_.emplace_back(view_, signal, handler, this);
}

PageGuard::~PageGuard() = default;

// The handler carries no user data, so it depends on no guard and may go on running for the
// session after any guard is gone.
void PageGuard::refuseDownloads(WebKitNetworkSession* session)
{
    g_signal_connect(session, "download-started",
                     G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer) {
                         webkit_download_cancel(download);
                     }),
                     nullptr);
}

// TRUE tells WebKit that the decision has been settled here; FALSE leaves any other type to
// WebKit's default.
gboolean PageGuard::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self)
{
    auto* guard = static_cast<PageGuard*>(self);
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        guard->navigate(decision, webkit_navigation_policy_decision_get_navigation_action(
                                      WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        guard->newWindow(decision, webkit_navigation_policy_decision_get_navigation_action(
                                       WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
        return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        // What the view cannot show would be downloaded: refused instead.
        if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

void PageGuard::navigate(WebKitPolicyDecision* decision, WebKitNavigationAction* action)
{
    const char* address = requestAddress(action);
    switch (NavigationPolicy::navigation(kind_, text(address), webkit_navigation_action_is_user_gesture(action))) {
    case NavigationPolicy::Navigation::Load: webkit_policy_decision_use(decision); return;
    case NavigationPolicy::Navigation::MailHandler:
        webkit_policy_decision_ignore(decision);
        // A null address reads as empty and is refused, so the pointer is a real string on this
        // path.
        openOutside(NavigationPolicy::NewWindow::MailHandler, address);
        return;
    case NavigationPolicy::Navigation::Refuse: webkit_policy_decision_ignore(decision); return;
    }
}

void PageGuard::newWindow(WebKitPolicyDecision* decision, WebKitNavigationAction* action)
{
    const char* address = requestAddress(action);
    const auto where = NavigationPolicy::newWindow(text(address), text(requestMethod(action)),
                                                   webkit_navigation_action_is_user_gesture(action));
    // A separate window is made when WebKit asks for its view ("create").
    if (where == NavigationPolicy::NewWindow::SeparateWindow) {
        // The gesture's allowance is not taken here: create() takes it for the same click, and
        // taking it twice would leave the reader without the window.
        webkit_policy_decision_use(decision);
        return;
    }
    webkit_policy_decision_ignore(decision);
    openOutside(where, address);
}

namespace {
// The empty functions make a link opened before handOffTo() do nothing instead of throwing from an
// unset function.
DesktopHandOff handOff{[](const std::string&) {}, [](const std::string&) {}, [](unsigned) {}};
}

void PageGuard::handOffTo(const DesktopHandOff& desktop) { handOff = desktop; }

const DesktopHandOff& PageGuard::desktop() { return handOff; }

void PageGuard::openOutside(NavigationPolicy::NewWindow where, const char* address)
{
    if (where != NavigationPolicy::NewWindow::DefaultBrowser && where != NavigationPolicy::NewWindow::MailHandler)
        return;
    // Asked only after the kind is checked, so a request that opens nothing does not use up the
    // one window the gesture allows.
    if (!input_.takeWindow()) return;
    try {
        if (where == NavigationPolicy::NewWindow::DefaultBrowser)
            handOff.openInBrowser(address);
        else
            handOff.openMailLink(address);
    } catch (...) {
        // The callers are C callbacks of WebKit, through which no exception may unwind; the main
        // loop rethrows it later.
        MainLoopFailure::report(std::current_exception());
    }
}

// Returns the new view, or null to have WebKit open none. Addresses for the browser or the mail
// program also end in null, after they have been handed over.
GtkWidget* PageGuard::create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self)
{
    auto* guard = static_cast<PageGuard*>(self);
    // Scripts' window.open comes here without a policy decision first.
    const char* address = requestAddress(action);
    const auto where = NavigationPolicy::newWindow(text(address), text(requestMethod(action)),
                                                   webkit_navigation_action_is_user_gesture(action));
    if (where != NavigationPolicy::NewWindow::SeparateWindow) {
        guard->openOutside(where, address);
        return nullptr;
    }
    // The callback is tested first, so a guard that cannot open separate windows leaves the
    // gesture's allowance untouched.
    if (!guard->openSeparate_ || !guard->input_.takeWindow()) return nullptr;
    try {
        WebKitWebView* created = guard->openSeparate_(view);
        return created ? GTK_WIDGET(created) : nullptr;
    } catch (...) {
        MainLoopFailure::report(std::current_exception());
        return nullptr;
    }
}

gboolean PageGuard::loadFailed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer self)
{
    // A load given up for another one, or refused by our own policy, is no failure to show.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, WEBKIT_MEDIA_ERROR, WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD))
        return FALSE;
    const auto reason = NavigationPolicy::scheme(text(uri)) == "res" ? ErrorPage::Reason::MissingDocument
                                                                     : ErrorPage::Reason::Unreachable;
    static_cast<PageGuard*>(self)->showFailure(ErrorPage::forFailedLoad(reason, text(uri)), uri);
    // TRUE keeps WebKit from putting its own error page over ours.
    return TRUE;
}

gboolean PageGuard::loadFailedWithTlsErrors(WebKitWebView*, const char* uri, GTlsCertificate*, GTlsCertificateFlags,
                                            gpointer self)
{
    // WebKit's policy stays "fail": no exception is ever made for the certificate.
    static_cast<PageGuard*>(self)->showFailure(ErrorPage::forFailedLoad(ErrorPage::Reason::Certificate, text(uri)),
                                               uri);
    return TRUE;
}

void PageGuard::showFailure(const std::string& html, const char* address)
{
    // Recorded before the page is loaded, and also copied because the view's address may change
    // with that load; null becomes empty, which reload() takes as no failure.
    failedAddress_ = text(address);
    // A new window's view whose first load failed once the window was up stays blank with
    // WebKit's substitute page (load_alternate_html); a plain load of our page is drawn.
    // A separate window has no history to keep the failed address in anyway.
    if (kind_ == NavigationPolicy::View::Separate)
        webkit_web_view_load_html(view_, html.c_str(), failedAddress_.empty() ? "about:blank" : failedAddress_.c_str());
    else
        showPage(view_, html, address);
}

void PageGuard::reload()
{
    dialogs_.dismiss();
    // On our page for a failed load, the failed address is fetched again; elsewhere the page is.
    const char* shown = webkit_web_view_get_uri(view_);
    if (!failedAddress_.empty() && text(shown) == failedAddress_)
        webkit_web_view_load_uri(view_, failedAddress_.c_str());
    else
        webkit_web_view_reload(view_);
}

void PageGuard::processTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self)
{
    // Our message each time: it is a page of ours, which cannot end the process again. The
    // document is not loaded again by itself; the next command loads it in a new process.
    static_cast<PageGuard*>(self)->dialogs_.dismiss();
    // The view's current address is recorded as the failed one, which is how a later reload()
    // fetches the document instead of reloading our message.
    static_cast<PageGuard*>(self)->showFailure(ErrorPage::forEndedProcess(), webkit_web_view_get_uri(view));
}
