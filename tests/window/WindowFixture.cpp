/*
 * Drives a real window from inside the test process while xdotool, run as a child process,
 * supplies the mouse and keyboard input. The window lives on the test's own thread, so a wait has
 * to turn the GLib main loop: pump does it for a fixed time, waitFor until a condition holds.
 * Running a program waits the same way, so the window handles the input while xdotool is still
 * sending it. Widget positions become root-window coordinates, which serve both the pointer
 * commands and the pixel reads. The helpers that use the form need SetUp to have built it first.
 */
#include "WindowFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <glibmm/main.h>
#include <glibmm/spawn.h>
#include <gtkmm/application.h>
#include <gtkmm/messagedialog.h>
#include <gdk/x11/gdkx.h>

void WindowFixture::SetUp()
{
    form = std::make_unique<TForm1>(commands());
    // As the program does: the window belongs to the application, which holds its accelerators.
    std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default())->add_window(*form);
    form->set_visible(true);
    // The web view is made once the window has painted its first frame.
    ASSERT_TRUE(waitFor([&] { return form->get_mapped() && form->get_width() > 0 && form->browser().view(); }));
    // Connected before the wait for the empty page, so that page's own commit may be recorded too;
    // the list is cleared below for that reason.
    loadChanged_ = g_signal_connect(form->browser().view(), "load-changed",
                                    G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
                                        // One load emits several events. Only the commit is
                                        // recorded, when the view's address is that of the page
                                        // really arriving, after any redirects.
                                        if (event == WEBKIT_LOAD_COMMITTED)
                                            static_cast<WindowFixture*>(self)->committed.push_back(
                                                webkit_web_view_get_uri(view));
                                    }),
                                    this);
    // Once the cover is on screen the browser area warms up with an empty page; the tests
    // count the loads of their own commands.
    ASSERT_TRUE(waitForPage("about:blank"));
    committed.clear();
    pump(200);
}

void WindowFixture::TearDown()
{
    // An error box left open is modal and would take the next test's input.
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (auto* box = dynamic_cast<Gtk::MessageDialog*>(window)) box->response(Gtk::ResponseType::OK);
    // A failed assertion in SetUp leaves before the handler is connected, and the id is then still
    // 0. Disconnecting has to come before the form is destroyed, as the view is reached through
    // it.
    if (form && loadChanged_) g_signal_handler_disconnect(form->browser().view(), loadChanged_);
    form.reset();
    // Lets the main loop deal with what closing the window left queued before the next test builds
    // its own.
    pump(50);
}

// Keeps dispatching for the whole time, even when nothing is pending. The one millisecond sleep on
// an idle turn keeps the loop from using a full processor core.
void WindowFixture::pump(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto context = Glib::MainContext::get_default();
    while (std::chrono::steady_clock::now() < end) {
        if (!context->iteration(false)) g_usleep(1000);
    }
}

// The condition is tested before the first turn of the loop, so one that already holds returns at
// once with nothing dispatched. It runs again after each turn and should be cheap and repeatable.
// The deadline is looked at only between tests, so a slow condition can overrun it.
bool WindowFixture::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto context = Glib::MainContext::get_default();
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!context->iteration(false)) g_usleep(1000);
    }
    return true;
}

int WindowFixture::run(const std::vector<std::string>& argv)
{
    Glib::Pid pid;
    // DO_NOT_REAP_CHILD leaves the ended child for the watch below to collect; without it the exit
    // status would be lost. SEARCH_PATH lets callers name a program without its directory.
    Glib::spawn_async("", argv, Glib::SpawnFlags::SEARCH_PATH | Glib::SpawnFlags::DO_NOT_REAP_CHILD, {}, &pid);
    int status = -1;
    bool done = false;
    Glib::signal_child_watch().connect(
        [&](GPid, int childStatus) {
            status = childStatus;
            done = true;
        },
        pid);
    waitFor([&] { return done; }, 30000);
    Glib::spawn_close_pid(pid);
    // A program that exits with 3 gives 3; one ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

WindowFixture::Point WindowFixture::onScreen(Gtk::Widget& element, double x, double y)
{
    // A negative coordinate asks for the middle on that axis alone: an element 80 wide and 30 high
    // with x = -1, y = 5 gives (40, 5).
    if (x < 0) x = element.get_width() / 2.0;
    if (y < 0) y = element.get_height() / 2.0;
    // Relative to the element's own top-level window (a dialog's, a popover's or the form's).
    Gtk::Native& native = *element.get_native();
    double wx = 0, wy = 0, sx = 0, sy = 0;
    element.translate_coordinates(dynamic_cast<Gtk::Widget&>(native), x, y, wx, wy);
    // The widget's origin can lie inside its surface, for instance where the surface also holds a
    // shadow, so this offset is added before going to the screen.
    native.get_surface_transform(sx, sy);
    wx += sx;
    wy += sy;
    const Point origin = surfaceOrigin(native.get_surface()->gobj());
    return {origin.x + static_cast<int>(wx), origin.y + static_cast<int>(wy)};
}

WindowFixture::Point WindowFixture::settledOnScreen(Gtk::Widget& element)
{
    // No position has been seen yet. If the element never becomes ready, this value is what the
    // caller gets.
    Point last{-1, -1};
    int same = 0;
    waitFor([&] {
        pump(100);
        auto* native = dynamic_cast<Gtk::Widget*>(element.get_native());
        if (!element.get_mapped() || !native) return false;
        GdkSurface* surface = element.get_native()->get_surface()->gobj();
        // While the surface and the widget disagree on the size, a layout is still under way and a
        // position read now could change.
        if (gdk_surface_get_width(surface) != native->get_width() ||
            gdk_surface_get_height(surface) != native->get_height())
            return false;
        const Point now = onScreen(element);
        // Three equal readings in a row are needed: the first sets the position, the next two
        // raise the count to 1 and 2. A move in between starts again from 0.
        same = now.x == last.x && now.y == last.y ? same + 1 : 0;
        last = now;
        return same >= 2;
    });
    return last;
}

WindowFixture::Point WindowFixture::surfaceOrigin(GdkSurface* surface)
{
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    int rx = 0, ry = 0;
    ::Window child;
    // Translating the surface's (0, 0) into the root window gives its place on the screen. The
    // call insists on somewhere to put the child window, which is not used here.
    XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), 0, 0, &rx, &ry,
                          &child);
    return {rx, ry};
}

void WindowFixture::moveTo(Point p)
{
    run({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)});
}

void WindowFixture::clickAt(Point p, int button, int repeat)
{
    // Moving and clicking in one xdotool call keeps them in order. A repeat of 2 presses twice 80
    // ms apart, close enough for a double click.
    run({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y), "click", "--repeat",
         std::to_string(repeat), "--delay", "80", std::to_string(button)});
    pump(50);
}

void WindowFixture::click(const char* element, int button) { clickAt(onScreen(element), button); }

bool WindowFixture::focusWindow()
{
    run({"xdotool", "windowfocus", "--sync", std::to_string(gdk_x11_surface_get_xid(form->get_surface()->gobj()))});
    // The X server may have moved the focus before the toolkit has handled the event, so the
    // window's own view of it is awaited as well.
    return waitFor([&] { return form->is_active(); });
}

void WindowFixture::keys(const std::vector<std::string>& names)
{
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "60"};
    argv.insert(argv.end(), names.begin(), names.end());
    run(argv);
    pump(150);
}

void WindowFixture::typeInFindBar(const std::string& text)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        run({"xdotool", "type", "--delay", "80", text});
        // Compares the whole text, so a single lost letter counts as a failed attempt. The two
        // seconds leave time for the last keys to arrive.
        if (waitFor([&] { return std::string(form->findBar().entry().get_text()) == text; }, 2000)) return;
        std::fprintf(stderr, "typed \"%s\", the entry holds \"%s\"; typing again\n", text.c_str(),
                     form->findBar().entry().get_text().c_str());
        // Selects and deletes what did arrive; otherwise the next attempt would be added to it.
        keys({"ctrl+a", "BackSpace"});
    }
    FAIL() << "the find bar does not hold " << text;
}

void WindowFixture::press(Point p, int button)
{
    // The button stays down on return, so a drag is press, moveTo, then release, which acts
    // wherever the pointer is by then.
    run({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y), "mousedown", std::to_string(button)});
    pump(50);
}

void WindowFixture::release(int button)
{
    run({"xdotool", "mouseup", std::to_string(button)});
    pump(50);
}

WindowFixture::Point WindowFixture::menuItem()
{
    auto& popover = form->popupMenu().popover();
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover.gobj()));
    const Point origin = surfaceOrigin(surface);
    // The item fills the menu's contents; its middle is the surface's middle.
    return {origin.x + gdk_surface_get_width(surface) / 2, origin.y + gdk_surface_get_height(surface) / 2};
}

bool WindowFixture::menuMapped()
{
    // Asking the server also sends it whatever the toolkit has not flushed yet, the unmapping
    // of a closed menu included.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(form->popupMenu().popover().gobj()));
    if (!surface) return false;
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, gdk_x11_surface_get_xid(surface), &attributes)) return false;
    return attributes.map_state != IsUnmapped;
}

// Returns only when the toolkit and the X server both have the menu closed, so the next click can
// follow directly.
void WindowFixture::chooseMenuItemAt(Point point)
{
    clickAt(point, 3);
    ASSERT_TRUE(waitFor([&] { return form->popupMenu().open(); }));
    pump(100);
    clickAt(menuItem(), 1);
    ASSERT_TRUE(waitFor([&] { return !form->popupMenu().open(); }));
    // A press where the menu was would go to its window until the server has taken it away.
    ASSERT_TRUE(waitFor([&] { return !menuMapped(); }));
}

std::vector<WindowFixture::Colour> WindowFixture::row(int y, int x0, int x1)
{
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    // Reads the root window, so the result is what is on the screen, including anything that
    // covers the form. The range must hold at least one pixel.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y, x1 - x0, 1, AllPlanes, ZPixmap);
    std::vector<Colour> colours;
    for (int x = 0; x < x1 - x0; ++x) {
        // The image counts from 0 whatever x0 is. Each value is unpacked as red, green, blue from
        // the top: 0x336699 becomes {51, 102, 153}.
        const unsigned long v = XGetPixel(image, x, 0);
        colours.push_back({static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                           static_cast<int>(v & 0xFF)});
    }
    XDestroyImage(image);
    return colours;
}

WindowFixture::Colour WindowFixture::pixel(Point p) { return row(p.y, p.x, p.x + 1).front(); }

int WindowFixture::countInRow(int y, int x0, int x1, Colour colour)
{
    const auto colours = row(y, x0, x1);
    // Only exact matches count; a pixel blended at an edge or in smoothed text does not.
    return static_cast<int>(std::count(colours.begin(), colours.end(), colour));
}

unsigned WindowFixture::resRequestsSeen() const
{
    return form && form->browser().engine() ? form->browser().engine()->resRequestsSeen() : 0;
}

std::string WindowFixture::evaluate(const std::string& script) { return evaluateIn(form->browser().view(), script); }

// Turns the asynchronous call into a plain one by running the main loop until the callback has
// stored its answer. The result comes back as text, so a script yielding 3 gives "3".
std::string WindowFixture::evaluateIn(WebKitWebView* view, const std::string& script)
{
    struct Call {
        bool done = false;
        std::string result;
    } call;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
            auto* call = static_cast<Call*>(data);
            GError* error = nullptr;
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
                char* text = jsc_value_to_string(value);
                call->result = text ? text : "";
                g_free(text);
                g_object_unref(value);
            } else {
                // A script that fails is reported through the returned text, so a comparison in a
                // test shows the message.
                call->result = std::string("error: ") + (error ? error->message : "?");
                if (error) g_error_free(error);
            }
            call->done = true;
        },
        &call);
    waitFor([&] { return call.done; });
    return call.result;
}

std::string WindowFixture::pageUrl()
{
    const char* uri = form->browser().view() ? webkit_web_view_get_uri(form->browser().view()) : nullptr;
    return uri ? uri : "";
}

bool WindowFixture::waitForPage(const std::string& suffix, int timeoutMs)
{
    return waitFor(
        [&] {
            const auto url = pageUrl();
            // The length test comes first because the subtraction is unsigned and would wrap for
            // an address shorter than the suffix. The address can change before the page is
            // complete, hence the loading test as well.
            return url.size() >= suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                   !webkit_web_view_is_loading(form->browser().view());
        },
        timeoutMs);
}
