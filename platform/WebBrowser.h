#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Browser.h"
#include "GObjectHolder.h"

// No WebKit header here: the window includes this one and sees only Browser.
typedef struct _WebKitWebView WebKitWebView;
typedef struct _GdkFrameClock GdkFrameClock;
class PageGuard;
class SeparateWindows;
class WebPrinter;

// The browser area: one WebKit web view in the program's one web context, with the
// program's documents served under res: and nothing kept between runs.
class WebBrowser : public Browser {
public:
    // Throws std::runtime_error when the web view cannot be created.
    WebBrowser();
    ~WebBrowser() override;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    Gtk::Widget& widget() override;
    void Navigate(const std::string& address) override;
    void Print(Gtk::Window& parent) override;
    // WebKit's own context menu is never shown.
    void onContextMenu(std::function<void()> handler) override;
    // The empty page is about:blank; it starts WebKit's web process.
    void prewarm() override;

    WebKitWebView* view() const { return view_.get(); }
    // The windows opened for posted forms' replies.
    SeparateWindows& separateWindows() { return *windows_; }
    WebPrinter& printer() { return *printer_; }

private:
    struct Thunks;  // the view's C signal handlers

    GObjectHolder<WebKitWebView> view_;
    std::unique_ptr<WebPrinter> printer_;
    std::function<void()> contextMenu_;
    gulong contextMenuId_ = 0, tooltipId_ = 0;
    std::unique_ptr<SeparateWindows> windows_;
    std::unique_ptr<PageGuard> guard_;  // navigation policy, new windows and error pages
    GObjectHolder<GdkFrameClock> prewarmClock_;
    gulong prewarmMapId_ = 0, prewarmPaintId_ = 0;
};
