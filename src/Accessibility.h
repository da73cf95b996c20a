#pragma once
#include <gtkmm/widget.h>

#include "LayoutTypes.h"

// What assistive technologies are told about the window's elements, from the layout
// description: role, name and description (the hint). Called before the window is shown,
// while the role may still be set.
namespace Accessibility {
void describe(Gtk::Widget& element, const ElementSpec& spec);
// A container that only holds what is announced.
void describe(Gtk::Widget& container);
}  // namespace Accessibility
