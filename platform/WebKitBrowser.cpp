#include "platform/WebKitBrowser.h"

#include <stdexcept>
#include <utility>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "platform/PageGuard.h"
#include "platform/PageWindow.h"
#include "platform/ResAddress.h"
#include "platform/ResScheme.h"
#include "platform/SeparateWindows.h"
#include "platform/WebPrinter.h"

namespace {
// Mesa's surfaceless display, initialised in the thread that loads the module, so that the
// software GL driver and LLVM, which WebKit's context loads for its own EGL display, are loaded
// and relocated there; the context, made on the main loop, then finds them in place. It is
// never ended: where WebKit's display is this same one (surfaceless, as under Xvfb), ending it
// would end WebKit's.
EGLDisplay warmDisplay = EGL_NO_DISPLAY;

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

constexpr guint FindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// A screen reader reads a page as a document (Orca: browse mode) once something in the page has
// the focus. WebKit 2.52 keeps the focus on a part of its own, outside the page's tree, until the
// reader tabs to a link, so the page's root takes it, unless something of the page has it
// already. Without scrolling, and only the root (with tabindex -1, which is all the page can see
// of it): the page's own Tab order is unchanged.
constexpr const char* FocusDocumentScript =
    "(function () { const root = document.documentElement; const held = document.activeElement;"
    " if (!root || (held && held !== document.body && held !== root)) return;"
    " if (!root.hasAttribute('tabindex')) root.tabIndex = -1;"
    " root.focus({preventScroll: true}); })()";

// The program's own scripts run in a world of their own: the page's scripts neither see nor
// change them.
constexpr const char* ScriptWorld = "book";

bool holdsFocus(GtkWidget* view)
{
    GtkRoot* root = gtk_widget_get_root(view);
    GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
    return focus && (focus == view || gtk_widget_is_ancestor(focus, view));
}

void focusDocument(WebKitWebView* view)
{
    webkit_web_view_evaluate_javascript(view, FocusDocumentScript, -1, ScriptWorld, nullptr, nullptr, nullptr, nullptr);
}
}  // namespace

struct WebKitBrowser::Thunks {
    static gboolean contextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer self);
    static void uriChanged(GObject*, GParamSpec*, gpointer self);
    static gboolean queryTooltip(GtkWidget*, int, int, gboolean, GtkTooltip*, gpointer);
    static void findAnswer(WebKitFindController*, guint matches, gpointer self);
    static void findFailed(WebKitFindController*, gpointer self);
    static void pageLoadedForFind(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void historyChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer self);
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void focusEntered(GtkEventControllerFocus*, gpointer self);
};

WebKitBrowser::WebKitBrowser() : windows_(std::make_unique<SeparateWindows>())
{
    auto* view =
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "network-session", sharedSession(), nullptr);
    if (!view) throw std::runtime_error("The web view cannot be created");
    view_ = GObjectHolder<WebKitWebView>(WEBKIT_WEB_VIEW(view));

    WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // A book's document that declares no encoding is UTF-8, as a book's sources are by default.
    webkit_settings_set_default_charset(settings, "UTF-8");

    contextMenuSignal_ = SignalConnection(view_.get(), "context-menu", G_CALLBACK(Thunks::contextMenu), this);
    uriSignal_ = SignalConnection(view_.get(), "notify::uri", G_CALLBACK(Thunks::uriChanged), this);
    // The browser area shows no hints of its own.
    tooltipSignal_ = SignalConnection(view_.get(), "query-tooltip", G_CALLBACK(Thunks::queryTooltip), this);
    guard_ = std::make_unique<PageGuard>(view_.get(), NavigationPolicy::View::Book,
                                         [this](WebKitWebView* initiator) { return windows_->open(initiator); });
    printer_ = std::make_unique<WebPrinter>(view_.get());
    WebKitFindController* find = webkit_web_view_get_find_controller(view_.get());
    countedSignal_ = SignalConnection(find, "counted-matches", G_CALLBACK(Thunks::findAnswer), this);
    failedSignal_ = SignalConnection(find, "failed-to-find-text", G_CALLBACK(Thunks::findFailed), this);
    findLoadSignal_ = SignalConnection(view_.get(), "load-changed", G_CALLBACK(Thunks::pageLoadedForFind), this);
    historySignal_ = SignalConnection(webkit_web_view_get_back_forward_list(view_.get()), "changed",
                                      G_CALLBACK(Thunks::historyChanged), this);
    loadSignal_ = SignalConnection(view_.get(), "load-changed", G_CALLBACK(Thunks::loadChanged), this);
    GtkEventController* focus = gtk_event_controller_focus_new();
    gtk_widget_add_controller(GTK_WIDGET(view_.get()), focus);  // the view's from now on
    focusSignal_ = SignalConnection(focus, "enter", G_CALLBACK(Thunks::focusEntered), this);
    widget_ = Glib::wrap(GTK_WIDGET(view_.get()));
}

WebKitBrowser::~WebKitBrowser() = default;

void WebKitBrowser::Navigate(const std::string& address)
{
    headingAddress_.clear();
    // A dialog the page has open would hold the load until answered.
    guard_->dialogs().dismiss();
    ResScheme::programLoads(view_.get(), address.c_str());
    webkit_web_view_load_uri(view_.get(), address.c_str());
}

void WebKitBrowser::NavigateToHeading(const std::string& address, unsigned heading)
{
    Navigate(address);
    headingAddress_ = address;
    heading_ = heading;
}

bool WebKitBrowser::canGoBack() const
{
    // The empty page that started the web process under the cover is no page of the reader's.
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(view_.get());
    WebKitBackForwardListItem* back = webkit_back_forward_list_get_back_item(list);
    if (!back) return false;
    const bool first = !webkit_back_forward_list_get_nth_item(list, -2);
    return !(first && g_strcmp0(webkit_back_forward_list_item_get_uri(back), "about:blank") == 0);
}

bool WebKitBrowser::canGoForward() const { return webkit_web_view_can_go_forward(view_.get()); }

void WebKitBrowser::goBack()
{
    if (canGoBack()) goTo(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_.get())));
}

void WebKitBrowser::goForward()
{
    goTo(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view_.get())));
}

void WebKitBrowser::goTo(WebKitBackForwardListItem* item)
{
    if (!item) return;
    headingAddress_.clear();
    guard_->dialogs().dismiss();
    // The program's own load: a book's document is served again although the view may still
    // show a web page that replaced it. WebKit restores the place the reader left it at.
    ResScheme::programLoads(view_.get(), webkit_back_forward_list_item_get_uri(item));
    webkit_web_view_go_to_back_forward_list_item(view_.get(), item);
}

void WebKitBrowser::onHistoryChanged(std::function<void()> handler) { historyChanged_ = std::move(handler); }

void WebKitBrowser::Thunks::historyChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer self)
{
    auto* browser = static_cast<WebKitBrowser*>(self);
    if (browser->historyChanged_) browser->historyChanged_();
}

void WebKitBrowser::Thunks::loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self)
{
    auto* browser = static_cast<WebKitBrowser*>(self);
    if (event == WEBKIT_LOAD_FINISHED) {
        browser->documentAwaitsFocus_ = !holdsFocus(GTK_WIDGET(view));
        if (!browser->documentAwaitsFocus_) focusDocument(view);
    }
    if (event != WEBKIT_LOAD_FINISHED || browser->headingAddress_.empty()) return;
    const auto withoutFragment = [](std::string_view address) {
        return ResAddress::percentDecoded(address.substr(0, address.find('#')));
    };
    const char* shown = webkit_web_view_get_uri(view);
    const bool arrived = shown && withoutFragment(shown) == withoutFragment(browser->headingAddress_);
    browser->headingAddress_.clear();
    if (!arrived) return;  // another page came instead
    const std::string script =
        "(function (n) { const h = document.querySelectorAll('h1, h2, h3')[n];"
        " if (h) h.scrollIntoView({block: 'start'}); })(" +
        std::to_string(browser->heading_) + ")";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, ScriptWorld, nullptr, nullptr, nullptr, nullptr);
}

void WebKitBrowser::Thunks::focusEntered(GtkEventControllerFocus*, gpointer self)
{
    // A page that loaded while the reader was elsewhere (the find bar, the contents); once only,
    // so that the engine's own place for the focus, kept as the reader tabs out and back in,
    // stays.
    auto* browser = static_cast<WebKitBrowser*>(self);
    if (!browser->documentAwaitsFocus_) return;
    browser->documentAwaitsFocus_ = false;
    focusDocument(browser->view_.get());
}

void WebKitBrowser::prewarm() { Navigate("about:blank"); }

void WebKitBrowser::Print(Gtk::Window& parent) { printer_->runDialog(parent.gobj()); }

void WebKitBrowser::findInPage(const std::string& text, std::function<void(unsigned matches)> matches)
{
    findAnswer_ = std::move(matches);
    WebKitFindController* find = webkit_web_view_get_find_controller(view_.get());
    // From the top of the page, so that the match selected first is the page's first.
    webkit_web_view_execute_editing_command(view_.get(), "Unselect");
    webkit_find_controller_search(find, text.c_str(), FindOptions, G_MAXUINT);
    webkit_find_controller_count_matches(find, text.c_str(), FindOptions, G_MAXUINT);
}

void WebKitBrowser::findAgain(bool forward)
{
    WebKitFindController* find = webkit_web_view_get_find_controller(view_.get());
    if (forward)
        webkit_find_controller_search_next(find);
    else
        webkit_find_controller_search_previous(find);
}

void WebKitBrowser::findOnceLoaded(const std::string& text, std::function<void(unsigned matches)> matches)
{
    pendingFind_ = PendingFind{text, std::move(matches)};
}

void WebKitBrowser::Thunks::pageLoadedForFind(WebKitWebView*, WebKitLoadEvent event, gpointer self)
{
    auto* browser = static_cast<WebKitBrowser*>(self);
    if (!browser->pendingFind_) return;
    // The end of a load cancelled by the one asked for comes before that one starts.
    if (event == WEBKIT_LOAD_STARTED) browser->pendingFind_->started = true;
    if (event != WEBKIT_LOAD_FINISHED || !browser->pendingFind_->started) return;
    PendingFind find = std::move(*std::exchange(browser->pendingFind_, std::nullopt));
    browser->findInPage(find.text, std::move(find.matches));
}

void WebKitBrowser::endFind()
{
    pendingFind_.reset();
    findAnswer_ = nullptr;
    webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_.get()));
}

void WebKitBrowser::Thunks::findAnswer(WebKitFindController*, guint matches, gpointer self)
{
    auto* browser = static_cast<WebKitBrowser*>(self);
    if (browser->findAnswer_) browser->findAnswer_(matches);
}

void WebKitBrowser::Thunks::findFailed(WebKitFindController* find, gpointer self) { findAnswer(find, 0, self); }

double WebKitBrowser::zoomLevel() const { return webkit_web_view_get_zoom_level(view_.get()); }

void WebKitBrowser::setZoomLevel(double level) { webkit_web_view_set_zoom_level(view_.get(), level); }

void WebKitBrowser::onContextMenu(std::function<void()> handler) { contextMenu_ = std::move(handler); }

std::string WebKitBrowser::shownAddress() const
{
    const char* uri = webkit_web_view_get_uri(view_.get());
    return uri ? uri : "";
}

void WebKitBrowser::onShownAddressChanged(std::function<void()> handler) { addressChanged_ = std::move(handler); }

void WebKitBrowser::Thunks::uriChanged(GObject*, GParamSpec*, gpointer self)
{
    auto* browser = static_cast<WebKitBrowser*>(self);
    if (browser->addressChanged_) browser->addressChanged_();
}

gboolean WebKitBrowser::Thunks::contextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer self)
{
    auto* browser = static_cast<WebKitBrowser*>(self);
    if (browser->contextMenu_) browser->contextMenu_();
    return TRUE;  // never WebKit's own menu
}

gboolean WebKitBrowser::Thunks::queryTooltip(GtkWidget*, int, int, gboolean, GtkTooltip*, gpointer) { return FALSE; }

std::vector<PageWindow*> WebKitBrowser::separateWindows() const { return windows_->windows(); }

void WebKitBrowser::printToPdf(const std::string& outputUri) { printer_->printToPdf(outputUri); }

std::size_t WebKitBrowser::printsInProgress() const { return printer_->inProgress(); }

unsigned WebKitBrowser::resRequestsSeen() const { return ResScheme::requestsSeen(); }

// The module's exported names (BOOK_WEB_ENGINE_PREPARE, BOOK_WEB_ENGINE_START_STEP,
// BOOK_WEB_ENGINE_FACTORY); everything else in it stays inside.
extern "C" __attribute__((visibility("default"))) void book_web_engine_prepare()
{
    const EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return;
    warmDisplay = display;
    // The driver's first context sets up what every later one shares (about 7 ms of the web
    // context's making on the main loop); this one goes again at once.
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    if (eglBindAPI(EGL_OPENGL_ES_API)) {
        const EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, version);
        if (context != EGL_NO_CONTEXT) {
            if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
    }
    eglReleaseThread();
}

// The web context, then the network session, each in a main-loop iteration of its own.
extern "C" __attribute__((visibility("default"))) bool book_web_engine_start_step(unsigned step)
{
    if (step == 0) return sharedContext() != nullptr;
    if (step == 1) return sharedSession() != nullptr;
    return false;
}

extern "C" __attribute__((visibility("default"))) WebEngine* book_web_engine_new(const DesktopHandOff& desktop)
{
    PageGuard::handOffTo(desktop);
    return new WebKitBrowser();
}
