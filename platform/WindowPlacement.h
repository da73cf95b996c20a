#pragma once
#include <sigc++/connection.h>

namespace Gtk { class Window; }

// Places a top-level window on the screen. GTK cannot move windows; on X11 the window's
// own X id can be. Elsewhere (Wayland) the compositor places it and this does nothing.
class WindowPlacement {
public:
    struct Origin {
        int left, top;
    };
    // Half the room left on each axis, truncated toward zero, and never negative.
    static Origin centred(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

    // Call once the window is realized: centres its client area.
    static void centreOnScreen(Gtk::Window& window);
    // Call once the window is first mapped: when a window manager frames it, centres the
    // window with its frame, as soon as the frame's size is known.
    // The returned connection must be disconnected if the window goes first.
    static sigc::connection centreWithFrame(Gtk::Window& window);
};
