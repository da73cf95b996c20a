#include "platform/WebBrowser.h"

#include <cstdint>
#include <utility>

#include <gdkmm/display.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/root.h>

#include "platform/BrowserError.h"
#include "platform/MainLoopFailure.h"
#include "platform/SandboxFailure.h"
#include "platform/SoftwareRendering.h"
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

// Making a thread also waits for the loader (glibc's TLS lock), and Pango makes one the first
// time it matches a font it has not matched before: a text that comes into view after the
// click (the print link, a hint) would hold the window until WebKit is loaded. Every text in
// the window not on show (the first frame has laid out those that are) is laid out before the
// load, one a turn of the loop: matching a font takes a few milliseconds.
void textsToLayOut(Gtk::Widget& widget, std::vector<Gtk::Label*>& labels)
{
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && !label->get_mapped()) labels.push_back(label);
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling())
        textsToLayOut(*child, labels);
}

void layOut(Gtk::Label& label)
{
    int width = 0, height = 0;
    // An empty one (the hint's, until a hint is shown) still needs its font.
    const Glib::ustring text = label.get_text();
    label.create_pango_layout(text.empty() ? Glib::ustring("0") : text)->get_pixel_size(width, height);
}

// A frame the start waits for that has not come by then (a window that stopped drawing).
constexpr unsigned FrameWaitMs = 100;
}  // namespace

struct WebBrowser::Thunks {
    static void afterPaint(GdkFrameClock*, gpointer self);
    static void stepAfterPaint(GdkFrameClock*, gpointer self);
};

WebBrowser::WebBrowser()
{
    // Until the view is made the area holds the page's focus itself: a reader who enters the
    // book before then has it in the page, not moved on to the next element.
    area_.set_focusable(true);
    mapped_ = area_.signal_map().connect([this] {
        mapped_.disconnect();
        clock_ = GObjectHolder<GdkFrameClock>::share(gtk_widget_get_frame_clock(GTK_WIDGET(area_.gobj())));
        if (clock_) painted_ = SignalConnection(clock_.get(), "after-paint", G_CALLBACK(Thunks::afterPaint), this);
    });
}

WebBrowser::~WebBrowser()
{
    mapped_.disconnect();
    firstFrameWork_.disconnect();
    nextFrameLate_.disconnect();
}

void WebBrowser::Thunks::afterPaint(GdkFrameClock*, gpointer self)
{
    auto* browser = static_cast<WebBrowser*>(self);
    browser->painted_.disconnect();
    if (auto* root = dynamic_cast<Gtk::Widget*>(browser->area_.get_root())) textsToLayOut(*root, browser->texts_);
    // The first frame's own painting has held the loop; the rest follows in turns of their
    // own, so that input that comes meanwhile is answered first, and a frame it asks for too.
    browser->firstFrameWork_ = Glib::signal_idle().connect(
        [browser] {
            if (!browser->texts_.empty()) {
                layOut(*browser->texts_.back());
                browser->texts_.pop_back();
                return true;
            }
            try {
                browser->afterFirstFrame();
            } catch (...) {
                // WebKit could not be loaded, say: the reader is told, and each command tries again.
                MainLoopFailure::report(std::current_exception());
            }
            return false;
        },
        Glib::PRIORITY_DEFAULT_IDLE);
}

void WebBrowser::afterFirstFrame()
{
    area_.get_display()->flush();
    loadCursorLibrary(*area_.get_display());
    firstFrameShown_ = true;
    if (loadStarting_) loadStarting_();
    // WebKit's libraries are loaded and bound in another thread; the window answers meanwhile.
    loading_ = WebKitModule::loadInBackground([this](std::exception_ptr failure) {
        loading_.reset();
        // WebKit could not be loaded, say: the reader is told, and each command tries again.
        if (failure) std::rethrow_exception(failure);
        starting_ = true;
        afterNextFrame([this] { startEngine(0); });
    });
}

void WebBrowser::startEngine(unsigned step)
{
    // WebKit's context, its session, the view and the first load (which starts the web
    // process) each hold the main loop for tens of milliseconds on a software GL: one at a
    // time, each after a frame, so that a click meanwhile is answered by the next frame.
    if (WebKitModule::startStep(step)) return afterNextFrame([this, step] { startEngine(step + 1); });
    createEngine();
    afterNextFrame([this] { firstLoad(); });
}

void WebBrowser::firstLoad()
{
    starting_ = false;
    // The view lies mapped under the cover; a view warmed up while hidden in the toolkit (a
    // hidden stack page) was seen to freeze the window for half a second when shown.
    // The first load starts WebKit's web process.
    SoftwareRendering::withoutGlInChildren([this] {
        if (pending_ && pendingHeading_)
            engine_->NavigateToHeading(*std::exchange(pending_, std::nullopt), *std::exchange(pendingHeading_, {}));
        else if (pending_)
            engine_->Navigate(*std::exchange(pending_, std::nullopt));
        else if (prewarm_ && !pageAsked_)
            engine_->prewarm();
    });
}

void WebBrowser::afterNextFrame(std::function<void()> step)
{
    nextStep_ = std::move(step);
    // Once a frame has shown the answer to the reader's command (the cover gone), the rest
    // only keeps the reader from the page: the parts follow each other as the loop is idle.
    if (answered_) {
        nextFrameLate_ = Glib::signal_idle().connect(
            [this] {
                runNextStep();
                return false;
            },
            Glib::PRIORITY_DEFAULT_IDLE);
        return;
    }
    if (clock_) {
        nextFrame_ = SignalConnection(clock_.get(), "after-paint", G_CALLBACK(Thunks::stepAfterPaint), this);
        gdk_frame_clock_request_phase(clock_.get(), GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    }
    nextFrameLate_ = Glib::signal_timeout().connect(
        [this] {
            runNextStep();
            return false;
        },
        FrameWaitMs, Glib::PRIORITY_LOW);
}

void WebBrowser::Thunks::stepAfterPaint(GdkFrameClock*, gpointer self)
{
    auto* browser = static_cast<WebBrowser*>(self);
    // This frame shows what a command given before it did.
    if (browser->pending_) browser->answered_ = true;
    browser->runNextStep();
}

void WebBrowser::runNextStep()
{
    nextFrame_.disconnect();
    nextFrameLate_.disconnect();
    auto step = std::exchange(nextStep_, nullptr);
    if (!step) return;
    // What the frame drew goes to the X server before the step holds the loop.
    area_.get_display()->flush();
    try {
        step();
    } catch (...) {
        // The engine could not be made: the reader is told, and each command tries again.
        starting_ = false;
        MainLoopFailure::report(std::current_exception());
    }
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
    const bool focused = area_.has_focus();
    area_.set_focusable(false);
    if (focused) view.grab_focus();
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
    // While WebKit loads and the engine starts, the page waits for it.
    if (!engine_ && firstFrameShown_ && !loading_ && !starting_) createEngine();
    return engine_ && !starting_;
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
