#include "WindowPlacement.h"

#include <algorithm>
#include <memory>

#include <glibmm/main.h>

#include <gtkmm/window.h>
// After gtkmm: X11 defines macros (None, Bool, Status) that its headers also use as names.
#include <gdk/x11/gdkx.h>
#include <X11/Xatom.h>

WindowPlacement::Origin WindowPlacement::centred(int screenWidth, int screenHeight, int windowWidth,
                                                 int windowHeight)
{
    return {std::max((screenWidth - windowWidth) / 2, 0), std::max((screenHeight - windowHeight) / 2, 0)};
}

namespace {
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

void place(Gtk::Window& window, const long frame[4])
{
    auto surface = window.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return;
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface->gobj()));
    const Window xid = gdk_x11_surface_get_xid(surface->gobj());

    int width = window.get_width(), height = window.get_height();
    if (width <= 0 || height <= 0) window.get_default_size(width, height);
    width += static_cast<int>(frame[0] + frame[1]);
    height += static_cast<int>(frame[2] + frame[3]);
    const int screen = DefaultScreen(display);
    const auto origin = WindowPlacement::centred(DisplayWidth(display, screen), DisplayHeight(display, screen),
                                                 width, height);

    // Ask the window manager to keep the program's position rather than choose its own.
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    XGetWMNormalHints(display, xid, hints, &supplied);
    hints->flags |= PPosition | USPosition;
    hints->x = origin.left;
    hints->y = origin.top;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
    // With the usual north-west gravity the window manager puts its frame's corner here.
    XMoveWindow(display, xid, origin.left, origin.top);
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
