#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm/box.h>

#include "platform/Browser.h"
#include "platform/GObjectHolder.h"
#include "platform/SignalConnection.h"

// No WebKit header here: the window includes this one and sees only Browser.
typedef struct _WebKitWebView WebKitWebView;
typedef struct _GdkFrameClock GdkFrameClock;
class PageGuard;
class SeparateWindows;
class WebPrinter;

// The browser area: one WebKit web view in the program's one web context, with the
// program's documents served under res: and nothing kept between runs.
//
// The view, with the web context and network session, is made once the area is mapped and its
// window has painted its first frame: making them takes the user-interface thread for a while
// and would hold the window's first appearance back. A page asked for before then is loaded
// once the view exists.
class WebBrowser : public Browser {
public:
    WebBrowser();
    ~WebBrowser() override;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // The area; it holds the view once the view is made.
    Gtk::Widget& widget() override { return area_; }
    void Navigate(const std::string& address) override;
    // Makes the view first if it is not made yet; throws std::runtime_error when it cannot be.
    void Print(Gtk::Window& parent) override;
    // WebKit's own context menu is never shown.
    void onContextMenu(std::function<void()> handler) override;
    // The empty page is about:blank; it starts WebKit's web process.
    void prewarm() override;
    void findInPage(const std::string& text, std::function<void(unsigned matches)> matches) override;
    void findAgain(bool forward) override;
    void endFind() override;
    double zoomLevel() const override;
    void setZoomLevel(double level) override;

    // Null until the view is made.
    WebKitWebView* view() const { return view_.get(); }
    // The windows opened for posted forms' replies.
    SeparateWindows& separateWindows() { return *windows_; }
    WebPrinter& printer() { return *printer_; }

private:
    struct Thunks;  // the view's C signal handlers

    // Throws std::runtime_error when the web view cannot be created.
    void createView();
    void afterFirstFrame();
    void load(const std::string& address);

    Gtk::Box area_;  // first: it holds the view until all that uses the view has gone
    sigc::connection mapped_;
    GObjectHolder<GdkFrameClock> clock_;
    SignalConnection painted_;
    bool prewarm_ = false;
    bool firstFrameShown_ = false;        // from then on a page asked for makes the view at once
    std::optional<std::string> pending_;  // the page asked for before the view was made
    GObjectHolder<WebKitWebView> view_;
    std::unique_ptr<WebPrinter> printer_;
    std::function<void()> contextMenu_;
    SignalConnection contextMenuSignal_, tooltipSignal_;
    std::unique_ptr<SeparateWindows> windows_;
    std::unique_ptr<PageGuard> guard_;  // navigation policy, new windows and error pages
    std::function<void(unsigned)> findAnswer_;
    SignalConnection countedSignal_, failedSignal_;  // on the view's find controller
    double zoom_ = 1.0;                              // kept for a view made later
};
