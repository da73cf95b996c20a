#pragma once
#include <functional>
#include <string>

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

// The browser area as the window sees it: its widget and its commands, with the engine behind
// them kept out of the window. A refused command throws BrowserError.
class Browser {
public:
    virtual ~Browser() = default;

    // The area's widget, for the window to place.
    virtual Gtk::Widget& widget() = 0;

    // Returns once the request is accepted; the page loads in the background.
    virtual void Navigate(const std::string& address) = 0;
    // Shows the print dialog for the document on show. A print that fails after the call has
    // returned throws BrowserError from the main loop.
    virtual void Print(Gtk::Window& parent) = 0;

    // Called instead of the engine's own context menu (the menu key in the page, say).
    virtual void onContextMenu(std::function<void()> handler) = 0;

    // Starts the engine's work early: once the area is mapped and its window has painted a
    // frame, an empty page is loaded, unless a page has been asked for by then.
    virtual void prewarm() = 0;
};
