#pragma once
#include <functional>
#include <string>

namespace Gtk {
class Window;
}

// The application's one exception handler: every failure that leaves a handler is shown in
// the error box, titled with the application title, and the program carries on.
namespace ErrorReporter {
// `parent` gives the window the box belongs to (it may return nullptr).
void install(std::string title, std::function<Gtk::Window*()> parent);
// The description of the exception being handled; call inside a catch block.
std::string describeCurrent();
}  // namespace ErrorReporter
