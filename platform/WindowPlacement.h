#pragma once
#include <sigc++/connection.h>

namespace Gtk {
class Window;
}

// Places a top-level window on its monitor. GTK cannot move windows; on X11 the window's
// own X id can be. Elsewhere (Wayland) the compositor places it and this does nothing.
namespace WindowPlacement {
// Call once the window is realized: centres its client area on the monitor that holds it
// (or the primary one).
void centreOnScreen(Gtk::Window& window);
// Call once the window is first mapped: when a window manager frames it, centres the
// window with its frame, as soon as the frame's size is known.
// The returned connection must be disconnected if the window goes first.
sigc::connection centreWithFrame(Gtk::Window& window);
// Call once `window` is mapped: centres it on `parent`, kept inside the parent where it fits.
void centreOver(Gtk::Window& window, Gtk::Window& parent);
}  // namespace WindowPlacement
