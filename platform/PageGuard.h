#pragma once
#include <functional>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "platform/NavigationPolicy.h"
#include "platform/PageDialogs.h"
#include "platform/SignalConnection.h"
#include "platform/ViewInput.h"
#include "platform/WebEngine.h"

// What one web view of the program does on its own behalf: where navigations may go, what a
// request for a new window opens, the page's dialogs, our error pages in place of WebKit's,
// and the message shown when the view's web process ends.
class PageGuard {
public:
    // Makes a window for a request that carries a body; returns its view, related to the
    // initiator so that WebKit loads the request (fields and all) into it, or null.
    using OpenSeparate = std::function<WebKitWebView*(WebKitWebView* initiator)>;

    // The view must outlive the guard.
    PageGuard(WebKitWebView* view, NavigationPolicy::View kind, OpenSeparate openSeparate);
    ~PageGuard();
    PageGuard(const PageGuard&) = delete;
    PageGuard& operator=(const PageGuard&) = delete;

    // The program writes no files: every download in the session is cancelled as it starts.
    static void refuseDownloads(WebKitNetworkSession* session);
    // Where every view's outside links and mail links go from now on.
    static void handOffTo(const DesktopHandOff& desktop);
    static const DesktopHandOff& desktop();

    // The page's dialogs: dismissed before the program loads another page.
    PageDialogs& dialogs() { return dialogs_; }

private:
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError*, gpointer self);
    static gboolean loadFailedWithTlsErrors(WebKitWebView*, const char* uri, GTlsCertificate*, GTlsCertificateFlags,
                                            gpointer self);
    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

    void navigate(WebKitPolicyDecision* decision, WebKitNavigationAction* action);
    void newWindow(WebKitPolicyDecision* decision, WebKitNavigationAction* action);
    // Hands the address on when this is the first window of the reader's gesture.
    void openOutside(NavigationPolicy::NewWindow where, const char* address);
    // Our page for a load of `address` that failed, or for the page whose process ended.
    void showFailure(const std::string& html, const char* address);
    // F5: the page again, or the address that failed.
    void reload();

    WebKitWebView* view_;
    NavigationPolicy::View kind_;
    OpenSeparate openSeparate_;
    ViewInput input_;
    PageDialogs dialogs_;
    std::string failedAddress_;
    std::vector<SignalConnection> handlers_;
};
