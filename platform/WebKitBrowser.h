#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <webkit/webkit.h>

#include "platform/GObjectHolder.h"
#include "platform/SignalConnection.h"
#include "platform/WebEngine.h"

class PageGuard;
class SeparateWindows;
class WebPrinter;

// The engine in the module that links WebKit: the book's web view, made at construction in
// the program's one web context, with the program's documents served under res: and nothing
// kept between runs.
class WebKitBrowser : public WebEngine {
public:
    // Throws std::runtime_error when the web view cannot be created.
    WebKitBrowser();
    ~WebKitBrowser() override;
    WebKitBrowser(const WebKitBrowser&) = delete;
    WebKitBrowser& operator=(const WebKitBrowser&) = delete;

    // The view itself.
    Gtk::Widget& widget() override { return *widget_; }
    // The address is loaded as given (WebBrowser has checked it).
    void Navigate(const std::string& address) override;
    void Print(Gtk::Window& parent) override;
    // WebKit's own context menu is never shown.
    void onContextMenu(std::function<void()> handler) override;
    std::string shownAddress() const override;
    void onShownAddressChanged(std::function<void()> handler) override;
    // Loads about:blank, which starts WebKit's web process.
    void prewarm() override;
    void findInPage(const std::string& text, std::function<void(unsigned matches)> matches) override;
    void findAgain(bool forward) override;
    void endFind() override;
    // Waits for the next load to start and end (a load cancelled before it ends too).
    void findOnceLoaded(const std::string& text, std::function<void(unsigned matches)> matches) override;
    double zoomLevel() const override;
    void setZoomLevel(double level) override;
    // Through WebKit's back-forward list of the view.
    bool canGoBack() const override;
    bool canGoForward() const override;
    void goBack() override;
    void goForward() override;
    void onHistoryChanged(std::function<void()> handler) override;
    void NavigateToHeading(const std::string& address, unsigned heading) override;

    WebKitWebView* view() const override { return view_.get(); }
    std::vector<PageWindow*> separateWindows() const override;
    void printToPdf(const std::string& outputUri) override;
    std::size_t printsInProgress() const override;
    unsigned resRequestsSeen() const override;

private:
    struct Thunks;  // the view's C signal handlers
    // Goes to a page of the view's history as a load of the program's own.
    void goTo(WebKitBackForwardListItem* item);

    GObjectHolder<WebKitWebView> view_;  // first: it outlives all that uses it
    Gtk::Widget* widget_ = nullptr;      // the view's wrapper, owned by the view
    std::unique_ptr<WebPrinter> printer_;
    std::function<void()> contextMenu_;
    SignalConnection contextMenuSignal_, tooltipSignal_;
    std::unique_ptr<SeparateWindows> windows_;
    std::unique_ptr<PageGuard> guard_;  // navigation policy, new windows and error pages
    std::function<void(unsigned)> findAnswer_;
    SignalConnection countedSignal_, failedSignal_;  // on the view's find controller
    // A find waiting for the page asked for: its text and answer, and whether that load has started.
    struct PendingFind {
        std::string text;
        std::function<void(unsigned)> matches;
        bool started = false;
    };
    std::optional<PendingFind> pendingFind_;
    SignalConnection findLoadSignal_;
    std::function<void()> addressChanged_;
    SignalConnection uriSignal_;  // the view's address as it changes
    std::function<void()> historyChanged_;
    SignalConnection historySignal_;  // on the view's back-forward list
    // The heading to scroll to once `headingAddress_` has loaded; none when the address is empty.
    std::string headingAddress_;
    unsigned heading_ = 0;
    SignalConnection loadSignal_;
    SignalConnection focusSignal_;      // on the view's focus controller
    bool documentAwaitsFocus_ = false;  // the page shown loaded while the view had no focus
};
