#include "platform/WebBrowser.h"

#include <cstdint>
#include <utility>

#include <gdkmm/display.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>

#include "platform/BrowserError.h"
#include "platform/MainLoopFailure.h"
#include "platform/SandboxFailure.h"
#include "platform/WebKitModule.h"

// After gtkmm: X11 defines macros that its headers use as names.
#include <gdk/x11/gdkx.h>

namespace {
constexpr std::uint32_t InvalidArgument = 0x80070057;

// While WebKit loads, the dynamic loader is busy in that thread, and any other thread's dlopen
// waits for it. libX11 opens libXcursor the first time a bitmap is made, which is when the
// window first shows a cursor of its own (the hand over ">>"): it is made now, before the load.
void loadCursorLibrary(Gdk::Display& display)
{
    // GTK 4.18 deprecates its X11 calls with nothing in their place.
    if (!GDK_IS_X11_DISPLAY(display.gobj())) return;
#if GTK_CHECK_VERSION(4, 18, 0)
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
#endif
    Display* x = gdk_x11_display_get_xdisplay(display.gobj());
#if GTK_CHECK_VERSION(4, 18, 0)
    G_GNUC_END_IGNORE_DEPRECATIONS
#endif
    XFreePixmap(x, XCreatePixmap(x, DefaultRootWindow(x), 1, 1, 1));
}
}  // namespace

struct WebBrowser::Thunks {
    static void afterPaint(GdkFrameClock*, gpointer self);
};

WebBrowser::WebBrowser()
{
    mapped_ = area_.signal_map().connect([this] {
        mapped_.disconnect();
        clock_ = GObjectHolder<GdkFrameClock>::share(gtk_widget_get_frame_clock(GTK_WIDGET(area_.gobj())));
        if (clock_) painted_ = SignalConnection(clock_.get(), "after-paint", G_CALLBACK(Thunks::afterPaint), this);
    });
}

WebBrowser::~WebBrowser()
{
    mapped_.disconnect();
    firstLoad_.disconnect();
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
    area_.get_display()->flush();
    loadCursorLibrary(*area_.get_display());
    firstFrameShown_ = true;
    // WebKit's libraries are loaded and bound in another thread; the window answers meanwhile.
    loading_ = WebKitModule::loadInBackground([this](std::exception_ptr failure) {
        loading_.reset();
        // WebKit could not be loaded, say: the reader is told, and each command tries again.
        if (failure) std::rethrow_exception(failure);
        startEngine();
    });
}

void WebBrowser::startEngine()
{
    createEngine();
    // The first load starts WebKit's web process; it waits for the main loop's next idle
    // moment, so that what is due (a frame, the reader's input) comes first.
    firstLoad_ = Glib::signal_idle().connect([this] {
        // The view lies mapped under the cover; a view warmed up while hidden in the toolkit (a
        // hidden stack page) was seen to freeze the window for half a second when shown.
        if (pending_ && pendingHeading_)
            engine_->NavigateToHeading(*std::exchange(pending_, std::nullopt), *std::exchange(pendingHeading_, {}));
        else if (pending_)
            engine_->Navigate(*std::exchange(pending_, std::nullopt));
        else if (prewarm_ && !pageAsked_)
            engine_->prewarm();
        return false;
    });
}

void WebBrowser::createEngine()
{
    if (engine_) return;
    SandboxFailure::install();
    engine_ = WebKitModule::newEngine();
    engine_->onContextMenu([this] {
        if (contextMenu_) contextMenu_();
    });
    engine_->onShownAddressChanged([this] {
        if (addressChanged_) addressChanged_();
    });
    engine_->onHistoryChanged([this] {
        if (historyChanged_) historyChanged_();
    });
    engine_->setZoomLevel(zoom_);
    Gtk::Widget& view = engine_->widget();
    view.set_hexpand(true);
    view.set_vexpand(true);
    area_.append(view);
}

void WebBrowser::Navigate(const std::string& address)
{
    if (readyFor(address))
        engine_->Navigate(address);
    else
        pending_ = address;
}

bool WebBrowser::readyFor(const std::string& address)
{
    if (address.empty() || !g_uri_is_valid(address.c_str(), G_URI_FLAGS_ENCODED, nullptr))
        throw BrowserError("The address is not valid: " + address, InvalidArgument);
    pageAsked_ = true;
    pendingHeading_.reset();
    // While WebKit loads, the page waits for it.
    if (!engine_ && firstFrameShown_ && !loading_) createEngine();
    return engine_ && !firstLoad_.connected();
}

void WebBrowser::NavigateToHeading(const std::string& address, unsigned heading)
{
    if (readyFor(address)) {
        engine_->NavigateToHeading(address, heading);
    } else {
        pending_ = address;
        pendingHeading_ = heading;
    }
}

bool WebBrowser::canGoBack() const { return engine_ && engine_->canGoBack(); }

bool WebBrowser::canGoForward() const { return engine_ && engine_->canGoForward(); }

void WebBrowser::goBack()
{
    if (engine_) engine_->goBack();
}

void WebBrowser::goForward()
{
    if (engine_) engine_->goForward();
}

void WebBrowser::onHistoryChanged(std::function<void()> handler) { historyChanged_ = std::move(handler); }

void WebBrowser::Print(Gtk::Window& parent)
{
    createEngine();
    engine_->Print(parent);
}

void WebBrowser::findInPage(const std::string& text, std::function<void(unsigned matches)> matches)
{
    if (engine_) engine_->findInPage(text, std::move(matches));  // else no page yet
}

void WebBrowser::findAgain(bool forward)
{
    if (engine_) engine_->findAgain(forward);
}

void WebBrowser::findOnceLoaded(const std::string& text, std::function<void(unsigned matches)> matches)
{
    if (engine_) engine_->findOnceLoaded(text, std::move(matches));  // else no page yet
}

void WebBrowser::endFind()
{
    if (engine_) engine_->endFind();
}

double WebBrowser::zoomLevel() const { return zoom_; }

void WebBrowser::setZoomLevel(double level)
{
    zoom_ = level;
    if (engine_) engine_->setZoomLevel(level);
}

void WebBrowser::onContextMenu(std::function<void()> handler) { contextMenu_ = std::move(handler); }

std::string WebBrowser::shownAddress() const { return engine_ ? engine_->shownAddress() : std::string(); }

void WebBrowser::onShownAddressChanged(std::function<void()> handler) { addressChanged_ = std::move(handler); }

void WebBrowser::prewarm()
{
    // Once the engine is made, unless a page has been asked for by then.
    prewarm_ = true;
}

std::vector<PageWindow*> WebBrowser::separateWindows() const
{
    return engine_ ? engine_->separateWindows() : std::vector<PageWindow*>{};
}
