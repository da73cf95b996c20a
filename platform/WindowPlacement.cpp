#include "platform/WindowPlacement.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <glibmm/main.h>

#include <gtkmm/window.h>
// After gtkmm: X11 defines macros (None, Bool, Status) that its headers also use as names.
#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

#include "platform/WindowPlacementGeometry.h"

// GTK 4.18 deprecates its X11 calls and has none in their place: a toplevel's position is
// X11's alone, so the window's X id and the display's connection are still taken from them.
#if GTK_CHECK_VERSION(4, 18, 0)
#define BOOK_X11_BEGIN G_GNUC_BEGIN_IGNORE_DEPRECATIONS
#define BOOK_X11_END G_GNUC_END_IGNORE_DEPRECATIONS
#else
#define BOOK_X11_BEGIN
#define BOOK_X11_END
#endif

namespace {
using WindowPlacementGeometry::Area;
using WindowPlacementGeometry::Frame;

struct X11Window {
    GdkDisplay* gdkDisplay = nullptr;
    Display* display = nullptr;
    Window xid = 0;
    int scale = 1;  // GDK's sizes and monitors are logical; the X server counts device pixels
};

bool x11Window(Gtk::Window& window, X11Window& found)
{
    auto surface = window.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return false;
    found.gdkDisplay = gdk_surface_get_display(surface->gobj());
    BOOK_X11_BEGIN
    found.display = gdk_x11_display_get_xdisplay(found.gdkDisplay);
    found.xid = gdk_x11_surface_get_xid(surface->gobj());
    BOOK_X11_END
    found.scale = std::max(gdk_surface_get_scale_factor(surface->gobj()), 1);
    return true;
}

GdkMonitor* primaryMonitor(GdkDisplay* display)
{
    BOOK_X11_BEGIN
    return gdk_x11_display_get_primary_monitor(display);
    BOOK_X11_END
}

// The 32-bit items of a property of `type` (Xlib hands them over as longs), at most `count` of them.
std::vector<long> property(Display* display, Window xid, const char* name, Atom type, long count)
{
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, xid, atom, 0, count, False, type, &actual, &format, &items, &remaining, &data) ==
            Success &&
        data && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data) XFree(data);
    return values;
}

std::vector<long> cardinals(Display* display, Window xid, const char* name, long count)
{
    return property(display, xid, name, XA_CARDINAL, count);
}

// Left, right, top and bottom of the frame a window manager put (or will put) around the window.
bool frameExtents(Display* display, Window xid, long extents[4])
{
    const std::vector<long> values = cardinals(display, xid, "_NET_FRAME_EXTENTS", 4);
    if (values.size() != 4) return false;
    std::copy(values.begin(), values.end(), extents);
    return true;
}

// Whether a window manager runs that says it tells a window its frame before mapping it.
bool frameAnnounced(Display* display)
{
    const std::vector<long> atoms = property(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 4096);
    const long wanted = static_cast<long>(XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False));
    return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

// Asks the window manager for the frame it will give the still unmapped window, and waits a
// little for the answer: the window is then mapped at its final place at once.
bool requestFrame(const X11Window& x, long frame[4])
{
    if (!frameAnnounced(x.display)) return false;
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = x.xid;
    request.xclient.message_type = XInternAtom(x.display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(x.display);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        if (frameExtents(x.display, x.xid, frame)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

Area areaOf(GdkMonitor* monitor)
{
    GdkRectangle r;
    gdk_monitor_get_geometry(monitor, &r);
    return {r.x, r.y, r.width, r.height};
}

// The monitors in GDK's logical pixels, and which of them holds the window (or is primary).
bool monitorFor(GdkDisplay* display, const Area& window, Area& chosen)
{
    GListModel* list = gdk_display_get_monitors(display);
    std::vector<Area> monitors;
    std::size_t primary = 0;
    GdkMonitor* primaryOne = primaryMonitor(display);
    for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
        auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(list, i));
        if (monitor == primaryOne) primary = i;
        monitors.push_back(areaOf(monitor));
        g_object_unref(monitor);
    }
    if (monitors.empty()) return false;
    chosen = monitors[WindowPlacementGeometry::monitorHolding(monitors, primary, window)];
    return true;
}

// The desktop's area free of panels (_NET_WORKAREA of the current desktop), in logical pixels,
// within `monitor`; the monitor itself when no window manager says.
Area workAreaOf(const X11Window& x, const Area& monitor)
{
    const Window root = DefaultRootWindow(x.display);
    const std::vector<long> desktop = cardinals(x.display, root, "_NET_CURRENT_DESKTOP", 1);
    const long index = desktop.empty() ? 0 : desktop[0];
    const std::vector<long> areas = cardinals(x.display, root, "_NET_WORKAREA", 4 * (index + 1));
    if (areas.size() < static_cast<std::size_t>(4 * (index + 1))) return monitor;
    const long* a = &areas[4 * index];
    return WindowPlacementGeometry::within(
        monitor, {static_cast<int>(a[0] / x.scale), static_cast<int>(a[1] / x.scale), static_cast<int>(a[2] / x.scale),
                  static_cast<int>(a[3] / x.scale)});
}

int ceilDiv(long value, int by) { return static_cast<int>((value + by - 1) / by); }

// The window's size as it will be mapped, in logical pixels.
void clientSize(Gtk::Window& window, int& width, int& height)
{
    width = window.get_width();
    height = window.get_height();
    if (width > 0 && height > 0) return;
    window.get_default_size(width, height);
    if (width > 0 && height > 0) return;
    GtkRequisition natural;
    gtk_widget_get_preferred_size(GTK_WIDGET(window.gobj()), nullptr, &natural);
    width = natural.width;
    height = natural.height;
}

// Moves the window so that it and its frame (in the server's device pixels) are centred, and
// makes the client smaller where window and frame would not fit the work area. Before the
// window is mapped, the size is taken as the window's own.
void place(Gtk::Window& window, const X11Window& x, const long frameInDevicePixels[4], bool mapped)
{
    const Frame frame = {ceilDiv(frameInDevicePixels[0], x.scale), ceilDiv(frameInDevicePixels[1], x.scale),
                         ceilDiv(frameInDevicePixels[2], x.scale), ceilDiv(frameInDevicePixels[3], x.scale)};
    int width = 0, height = 0;
    clientSize(window, width, height);

    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(x.display, x.xid, DefaultRootWindow(x.display), 0, 0, &rootX, &rootY, &child);
    Area monitor;
    if (!monitorFor(x.gdkDisplay,
                    {rootX / x.scale - frame.left, rootY / x.scale - frame.top, width + frame.left + frame.right,
                     height + frame.top + frame.bottom},
                    monitor))
        return;
    const auto placement = WindowPlacementGeometry::framedOn(monitor, workAreaOf(x, monitor), width, height, frame);
    if (!mapped && (placement.clientWidth < width || placement.clientHeight < height))
        window.set_default_size(placement.clientWidth, placement.clientHeight);
    const int left = placement.frame.left * x.scale, top = placement.frame.top * x.scale;

    // Ask the window manager to keep the program's position rather than choose its own.
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    XGetWMNormalHints(x.display, x.xid, hints, &supplied);
    hints->flags |= PPosition | USPosition;
    hints->x = left;
    hints->y = top;
    XSetWMNormalHints(x.display, x.xid, hints);
    XFree(hints);
    // With the usual north-west gravity the window manager puts its frame's corner here.
    XMoveWindow(x.display, x.xid, left, top);
    XFlush(x.display);
}
}  // namespace

void WindowPlacement::centreOnScreen(Gtk::Window& window)
{
    X11Window x;
    if (!x11Window(window, x)) return;
    long frame[4] = {0, 0, 0, 0};
    requestFrame(x, frame);
    place(window, x, frame, false);
}

sigc::connection WindowPlacement::centreWithFrame(Gtk::Window& window)
{
    // The place taken before the window was mapped holds when the frame is the one announced
    // then (or there is none); otherwise the window is placed again once the frame is known.
    long expected[4] = {0, 0, 0, 0};
    X11Window x;
    if (!x11Window(window, x)) return {};
    const bool announced = frameExtents(x.display, x.xid, expected);
    auto attempts = std::make_shared<int>(0);
    auto before = std::make_shared<std::vector<long>>(expected, expected + 4);
    return Glib::signal_timeout().connect(
        [&window, attempts, before, announced] {
            X11Window x;
            if (!x11Window(window, x)) return false;
            long frame[4];
            if (frameExtents(x.display, x.xid, frame)) {
                if (!announced || !std::equal(frame, frame + 4, before->begin())) place(window, x, frame, true);
                return false;
            }
            return ++*attempts < 25;
        },
        20);
}

void WindowPlacement::centreOver(Gtk::Window& window, Gtk::Window& parent)
{
    X11Window x, over;
    if (!x11Window(window, x) || !x11Window(parent, over)) return;
    const Window xid = x.xid;
    const int scale = x.scale;
    int parentX = 0, parentY = 0;
    Window child = 0;
    XTranslateCoordinates(x.display, over.xid, DefaultRootWindow(x.display), 0, 0, &parentX, &parentY, &child);
    int width = window.get_width(), height = window.get_height();
    if (width <= 0 || height <= 0) {
        int minimum = 0, natural = 0, ignored = 0;
        window.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
        width = natural;
        window.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
        height = natural;
    }
    const auto origin = WindowPlacementGeometry::centredOn(
        {parentX / scale, parentY / scale, parent.get_width(), parent.get_height()}, width, height);
    const int left = origin.left * scale, top = origin.top * scale;
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    XGetWMNormalHints(x.display, xid, hints, &supplied);
    hints->flags |= PPosition | USPosition;
    hints->x = left;
    hints->y = top;
    XSetWMNormalHints(x.display, xid, hints);
    XFree(hints);
    XMoveWindow(x.display, xid, left, top);
    XFlush(x.display);
}
