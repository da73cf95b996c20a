#pragma once
#include <functional>
#include <memory>
#include <string>

#include <webkit/webkit.h>

#include "Browser.h"
#include "GObjectHolder.h"
#include "PageGuard.h"
#include "SeparateWindows.h"
#include "WebPrinter.h"

namespace Gtk { class Widget; }

// The browser area: one WebKit web view in the program's one web context, with the
// program's documents served under res: and nothing kept between runs.
class WebBrowser : public Browser {
public:
    // Throws std::runtime_error when the web view cannot be created.
    WebBrowser();
    ~WebBrowser() override;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    Gtk::Widget& widget();

    void Navigate(const std::string& address) override;
    void Print(Gtk::Window& parent) override;

    // Called instead of WebKit's own context menu.
    void onContextMenu(std::function<void()> handler);

    // Starts WebKit's web process early: once the view is mapped and its window has painted
    // a frame, an empty page (about:blank) is loaded, unless a page has been asked for by then.
    void Prewarm();

    WebKitWebView* view() const { return view_.get(); }
    // The windows opened for posted forms' replies.
    SeparateWindows& separateWindows() { return windows_; }
    WebPrinter& printer() { return *printer_; }

private:
    static gboolean contextMenuThunk(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer self);
    static gboolean queryTooltipThunk(GtkWidget*, int, int, gboolean, GtkTooltip*, gpointer);
    static void prewarmMapThunk(GtkWidget*, gpointer self);
    static void prewarmPaintThunk(GdkFrameClock*, gpointer self);

    GObjectHolder<WebKitWebView> view_;
    std::unique_ptr<WebPrinter> printer_;
    std::function<void()> contextMenu_;
    gulong contextMenuId_ = 0, tooltipId_ = 0;
    SeparateWindows windows_;
    std::unique_ptr<PageGuard> guard_;  // navigation policy, new windows and error pages
    GObjectHolder<GdkFrameClock> prewarmClock_;
    gulong prewarmMapId_ = 0, prewarmPaintId_ = 0;
};
