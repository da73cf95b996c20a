#pragma once
#include <functional>
#include <string>

namespace Gtk { class Window; }

// The application's one exception handler: every failure that leaves a handler is shown in
// the error box, titled with the application title, and the program carries on.
class ErrorReporter {
public:
    // `parent` gives the window the box belongs to (it may return nullptr).
    static void install(std::string title, std::function<Gtk::Window*()> parent);
    // The description of the exception being handled; call inside a catch block.
    static std::string describeCurrent();
};
