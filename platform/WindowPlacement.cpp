#include "WindowPlacement.h"

#include <algorithm>

#include <gtkmm/window.h>
// After gtkmm: X11 defines macros (None, Bool, Status) that its headers also use as names.
#include <gdk/x11/gdkx.h>

WindowPlacement::Origin WindowPlacement::centred(int screenWidth, int screenHeight, int windowWidth,
                                                 int windowHeight)
{
    return {std::max((screenWidth - windowWidth) / 2, 0), std::max((screenHeight - windowHeight) / 2, 0)};
}

void WindowPlacement::centreOnScreen(Gtk::Window& window)
{
    auto surface = window.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return;
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface->gobj()));
    const Window xid = gdk_x11_surface_get_xid(surface->gobj());

    int width = window.get_width(), height = window.get_height();
    if (width <= 0 || height <= 0) window.get_default_size(width, height);
    const int screen = DefaultScreen(display);
    const auto origin = centred(DisplayWidth(display, screen), DisplayHeight(display, screen), width, height);

    // Ask the window manager to keep the program's position rather than choose its own.
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    XGetWMNormalHints(display, xid, hints, &supplied);
    hints->flags |= PPosition | USPosition;
    hints->x = origin.left;
    hints->y = origin.top;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
    XMoveWindow(display, xid, origin.left, origin.top);
    XFlush(display);
}
