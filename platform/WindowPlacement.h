#pragma once
#include <sigc++/connection.h>

namespace Gtk {
class Window;
}

// Places a top-level window on its monitor. GTK cannot move windows; on X11 the window's
// own X id can be. Elsewhere (Wayland) the compositor places it and this does nothing.
namespace WindowPlacement {
// Call once the window is realized, before it is mapped: centres the window with the frame the
// window manager will give it (asked for with _NET_REQUEST_FRAME_EXTENTS; none without one) on
// the monitor that holds it (or the primary one), so that it is mapped at its final place. Where
// window and frame would not fit the monitor's work area, the window's default size shrinks.
void centreOnScreen(Gtk::Window& window);
// Call once the window is first mapped: when the window manager gave it another frame than
// the one announced (or announced none), centres it again as soon as the frame is known.
// The returned connection must be disconnected if the window goes first.
sigc::connection centreWithFrame(Gtk::Window& window);
// Call once `window` is mapped: centres it on `parent`, kept inside the parent where it fits.
void centreOver(Gtk::Window& window, Gtk::Window& parent);
}  // namespace WindowPlacement
