#pragma once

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

    // Call once the window is realized.
    static void centreOnScreen(Gtk::Window& window);
};
