#include "platform/WindowPlacement.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <glibmm/main.h>

#include <gtkmm/window.h>
// After gtkmm: X11 defines macros (None, Bool, Status) that its headers also use as names.
#include <X11/Xatom.h>
#include <gdk/x11/gdkx.h>

#include "platform/WindowPlacementGeometry.h"

namespace {
using WindowPlacementGeometry::Area;

// Left, right, top and bottom of the frame a window manager put around the window, if any.
bool frameExtents(Display* display, Window xid, long extents[4])
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(display, xid, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) != Success)
        return false;
    const bool found = data && format == 32 && count == 4;
    if (found)
        for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    return found;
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
    GdkMonitor* primaryMonitor = gdk_x11_display_get_primary_monitor(display);
    for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
        auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(list, i));
        if (monitor == primaryMonitor) primary = i;
        monitors.push_back(areaOf(monitor));
        g_object_unref(monitor);
    }
    if (monitors.empty()) return false;
    chosen = monitors[WindowPlacementGeometry::monitorHolding(monitors, primary, window)];
    return true;
}

int ceilDiv(long value, int by) { return static_cast<int>((value + by - 1) / by); }

// Moves the window so that it and its frame (in the server's device pixels) are centred.
void place(Gtk::Window& window, const long frame[4])
{
    auto surface = window.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return;
    GdkDisplay* gdkDisplay = gdk_surface_get_display(surface->gobj());
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    const Window xid = gdk_x11_surface_get_xid(surface->gobj());
    // GDK's sizes and monitors are logical; the X server counts device pixels.
    const int scale = std::max(gdk_surface_get_scale_factor(surface->gobj()), 1);

    int width = window.get_width(), height = window.get_height();
    if (width <= 0 || height <= 0) window.get_default_size(width, height);
    const int frameLeft = ceilDiv(frame[0], scale), frameTop = ceilDiv(frame[2], scale);
    width += frameLeft + ceilDiv(frame[1], scale);
    height += frameTop + ceilDiv(frame[3], scale);

    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    Area monitor;
    if (!monitorFor(gdkDisplay, {x / scale - frameLeft, y / scale - frameTop, width, height}, monitor)) return;
    const auto origin = WindowPlacementGeometry::centredOn(monitor, width, height);
    const int left = origin.left * scale, top = origin.top * scale;

    // Ask the window manager to keep the program's position rather than choose its own.
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    XGetWMNormalHints(display, xid, hints, &supplied);
    hints->flags |= PPosition | USPosition;
    hints->x = left;
    hints->y = top;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
    // With the usual north-west gravity the window manager puts its frame's corner here.
    XMoveWindow(display, xid, left, top);
    XFlush(display);
}
}  // namespace

void WindowPlacement::centreOnScreen(Gtk::Window& window)
{
    const long noFrame[4] = {0, 0, 0, 0};
    place(window, noFrame);
}

sigc::connection WindowPlacement::centreWithFrame(Gtk::Window& window)
{
    // The window manager announces the frame shortly after it maps the window.
    auto attempts = std::make_shared<int>(0);
    return Glib::signal_timeout().connect(
        [&window, attempts] {
            auto surface = window.get_surface();
            if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return false;
            Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface->gobj()));
            long frame[4];
            if (frameExtents(display, gdk_x11_surface_get_xid(surface->gobj()), frame)) {
                place(window, frame);
                return false;
            }
            return ++*attempts < 25;
        },
        20);
}

void WindowPlacement::centreOver(Gtk::Window& window, Gtk::Window& parent)
{
    auto surface = window.get_surface();
    auto parentSurface = parent.get_surface();
    if (!surface || !parentSurface || !GDK_IS_X11_SURFACE(surface->gobj()) ||
        !GDK_IS_X11_SURFACE(parentSurface->gobj()))
        return;
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface->gobj()));
    const Window xid = gdk_x11_surface_get_xid(surface->gobj());
    const int scale = std::max(gdk_surface_get_scale_factor(surface->gobj()), 1);
    int parentX = 0, parentY = 0;
    Window child = 0;
    XTranslateCoordinates(display, gdk_x11_surface_get_xid(parentSurface->gobj()), DefaultRootWindow(display), 0, 0,
                          &parentX, &parentY, &child);
    int width = window.get_width(), height = window.get_height();
    if (width <= 0 || height <= 0) {
        int minimum = 0, natural = 0, ignored = 0;
        window.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
        width = natural;
        window.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
        height = natural;
    }
    const auto origin =
        WindowPlacementGeometry::centredOn({parentX / scale, parentY / scale, parent.get_width(), parent.get_height()},
                                           width, height);
    const int left = origin.left * scale, top = origin.top * scale;
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    XGetWMNormalHints(display, xid, hints, &supplied);
    hints->flags |= PPosition | USPosition;
    hints->x = left;
    hints->y = top;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
    XMoveWindow(display, xid, left, top);
    XFlush(display);
}
