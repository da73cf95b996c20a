#include "platform/WebBrowser.h"

#include <stdexcept>
#include <utility>

#include <gdkmm/display.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "platform/WebKitLibrary.h"

#include "platform/BrowserError.h"
#include "platform/MainLoopFailure.h"
#include "platform/PageGuard.h"
#include "platform/ResScheme.h"
#include "platform/SeparateWindows.h"
#include "platform/WebPrinter.h"

namespace {
constexpr std::uint32_t InvalidArgument = 0x80070057;

// The program's one web context: res: registered before any view can load. A document
// viewer's: the book is one page, and WebKit keeps no memory cache for it.
WebKitWebContext* sharedContext()
{
    static GObjectHolder<WebKitWebContext> context = [] {
        GObjectHolder<WebKitWebContext> created(webkit_web_context_new());
        webkit_web_context_set_cache_model(created.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        ResScheme::install(created.get());
        return created;
    }();
    return context.get();
}

// Cookies, cache and storage live in memory only and end with the run.
WebKitNetworkSession* sharedSession()
{
    static GObjectHolder<WebKitNetworkSession> session = [] {
        GObjectHolder<WebKitNetworkSession> created(webkit_network_session_new_ephemeral());
        PageGuard::refuseDownloads(created.get());
        return created;
    }();
    return session.get();
}
}  // namespace

struct WebBrowser::Thunks {
    static gboolean contextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer self);
    static gboolean queryTooltip(GtkWidget*, int, int, gboolean, GtkTooltip*, gpointer);
    static void afterPaint(GdkFrameClock*, gpointer self);
    static void findAnswer(WebKitFindController*, guint matches, gpointer self);
    static void findFailed(WebKitFindController*, gpointer self);
};

WebBrowser::WebBrowser() : windows_(std::make_unique<SeparateWindows>())
{
    mapped_ = area_.signal_map().connect([this] {
        mapped_.disconnect();
        clock_ = GObjectHolder<GdkFrameClock>::share(gtk_widget_get_frame_clock(GTK_WIDGET(area_.gobj())));
        if (clock_) painted_ = SignalConnection(clock_.get(), "after-paint", G_CALLBACK(Thunks::afterPaint), this);
    });
}

void WebBrowser::Thunks::afterPaint(GdkFrameClock*, gpointer self)
{
    auto* browser = static_cast<WebBrowser*>(self);
    browser->painted_.disconnect();
    try {
        browser->afterFirstFrame();
    } catch (...) {
        // WebKit could not be loaded, say: the reader is told, and each command tries again.
        MainLoopFailure::report(std::current_exception());
    }
}

void WebBrowser::afterFirstFrame()
{
    // The first frame goes to the display before the view takes the thread.
    area_.get_display()->flush();
    firstFrameShown_ = true;
    createView();
    // The view lies mapped under the cover; a view warmed up while hidden in the toolkit (a
    // hidden stack page) was seen to freeze the window for half a second when shown.
    if (pending_)
        load(*pending_);
    else if (prewarm_)
        load("about:blank");
    pending_.reset();
}

void WebBrowser::createView()
{
    if (view_) return;
    auto* view =
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "network-session", sharedSession(), nullptr);
    if (!view) throw std::runtime_error("The web view cannot be created");
    view_ = GObjectHolder<WebKitWebView>(WEBKIT_WEB_VIEW(view));

    WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);

    contextMenuSignal_ = SignalConnection(view_.get(), "context-menu", G_CALLBACK(Thunks::contextMenu), this);
    // The browser area shows no hints of its own.
    tooltipSignal_ = SignalConnection(view_.get(), "query-tooltip", G_CALLBACK(Thunks::queryTooltip), this);
    guard_ = std::make_unique<PageGuard>(view_.get(), NavigationPolicy::View::Book,
                                         [this](WebKitWebView* initiator) { return windows_->open(initiator); });
    printer_ = std::make_unique<WebPrinter>(view_.get());
    WebKitFindController* find = webkit_web_view_get_find_controller(view_.get());
    countedSignal_ = SignalConnection(find, "counted-matches", G_CALLBACK(Thunks::findAnswer), this);
    failedSignal_ = SignalConnection(find, "failed-to-find-text", G_CALLBACK(Thunks::findFailed), this);
    webkit_web_view_set_zoom_level(view_.get(), zoom_);

    Gtk::Widget* widget = Glib::wrap(GTK_WIDGET(view_.get()));
    widget->set_hexpand(true);
    widget->set_vexpand(true);
    area_.append(*widget);
}

WebBrowser::~WebBrowser() { mapped_.disconnect(); }

void WebBrowser::Navigate(const std::string& address)
{
    if (address.empty() || !g_uri_is_valid(address.c_str(), G_URI_FLAGS_ENCODED, nullptr))
        throw BrowserError("The address is not valid: " + address, InvalidArgument);
    if (!view_ && firstFrameShown_) createView();
    if (view_)
        load(address);
    else
        pending_ = address;
}

void WebBrowser::load(const std::string& address)
{
    // A dialog the page has open would hold the load until answered.
    guard_->dialogs().dismiss();
    ResScheme::programLoads(view_.get(), address.c_str());
    webkit_web_view_load_uri(view_.get(), address.c_str());
}

void WebBrowser::Print(Gtk::Window& parent)
{
    createView();
    printer_->runDialog(parent.gobj());
}

namespace {
constexpr guint FindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
}

void WebBrowser::findInPage(const std::string& text, std::function<void(unsigned matches)> matches)
{
    findAnswer_ = std::move(matches);
    if (!view_) return;  // no page yet
    WebKitFindController* find = webkit_web_view_get_find_controller(view_.get());
    // From the top of the page, so that the match selected first is the page's first.
    webkit_web_view_execute_editing_command(view_.get(), "Unselect");
    webkit_find_controller_search(find, text.c_str(), FindOptions, G_MAXUINT);
    webkit_find_controller_count_matches(find, text.c_str(), FindOptions, G_MAXUINT);
}

void WebBrowser::findAgain(bool forward)
{
    if (!view_) return;
    WebKitFindController* find = webkit_web_view_get_find_controller(view_.get());
    if (forward)
        webkit_find_controller_search_next(find);
    else
        webkit_find_controller_search_previous(find);
}

void WebBrowser::endFind()
{
    findAnswer_ = nullptr;
    if (view_) webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_.get()));
}

void WebBrowser::Thunks::findAnswer(WebKitFindController*, guint matches, gpointer self)
{
    auto* browser = static_cast<WebBrowser*>(self);
    if (browser->findAnswer_) browser->findAnswer_(matches);
}

void WebBrowser::Thunks::findFailed(WebKitFindController* find, gpointer self) { findAnswer(find, 0, self); }

double WebBrowser::zoomLevel() const { return zoom_; }

void WebBrowser::setZoomLevel(double level)
{
    zoom_ = level;
    if (view_) webkit_web_view_set_zoom_level(view_.get(), level);
}

void WebBrowser::onContextMenu(std::function<void()> handler) { contextMenu_ = std::move(handler); }

gboolean WebBrowser::Thunks::contextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer self)
{
    auto* browser = static_cast<WebBrowser*>(self);
    if (browser->contextMenu_) browser->contextMenu_();
    return TRUE;  // never WebKit's own menu
}

void WebBrowser::prewarm()
{
    // Once the view is made, unless a page has been asked for by then.
    prewarm_ = true;
}

gboolean WebBrowser::Thunks::queryTooltip(GtkWidget*, int, int, gboolean, GtkTooltip*, gpointer) { return FALSE; }
