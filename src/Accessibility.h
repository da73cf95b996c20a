#pragma once
#include <string>

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "LayoutTypes.h"

// What assistive technologies are told about the window's elements, from the layout
// description: role, name and description (the hint). Called before the window is shown,
// while the role may still be set.
namespace Accessibility {
void describe(Gtk::Widget& element, const ElementSpec& spec);
// A container that only holds what is announced.
void describe(Gtk::Widget& container);
// Says `text` to a screen reader now, as coming from `source` (a status that changed). GTK
// offers announcements from 4.14 on; with an older GTK nothing is said.
void announce(Gtk::Widget& source, const std::string& text);

// When the window first becomes active, tells a screen reader again which element has the
// focus: GTK joins the accessibility bus asynchronously, so the activation and the focus that
// come with the window's first map reach no reader.
// Before that, as the window is realized, each element that can take the focus is given its
// accessibility context at once: GTK 4.8 makes one on the element's first focus and sends its
// name and description as changes just after the focus event, so a reader said them twice.
class FirstFocus {
public:
    explicit FirstFocus(Gtk::Window& window);
    ~FirstFocus();
    FirstFocus(const FirstFocus&) = delete;
    FirstFocus& operator=(const FirstFocus&) = delete;

private:
    Gtk::Window& window_;
    sigc::connection realized_, active_, later_;
};
}  // namespace Accessibility
