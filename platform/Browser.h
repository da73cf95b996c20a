#pragma once
#include <string>

namespace Gtk { class Window; }

// The commands the window gives its browser area. A refused command throws BrowserError.
class Browser {
public:
    virtual ~Browser() = default;
    // Returns once the request is accepted; the page loads in the background.
    virtual void Navigate(const std::string& address) = 0;
    // Shows the print dialog for the document on show. A print that fails after the call has
    // returned throws BrowserError from the main loop.
    virtual void Print(Gtk::Window& parent) = 0;
};
