#pragma once
#include <concepts>
#include <map>

#include <gtkmm/widget.h>

#include "LayoutTypes.h"

// The widget made for each row of the layout description.
using ElementIndex = std::map<const ElementSpec*, Gtk::Widget*>;

// A widget of the window made for one row of the layout description and entered in the
// window's index, so that the window can walk the layout and find each row's widget.
template <class Widget>
class Element : public Widget {
public:
    Element(ElementIndex& index, const ElementSpec& spec) requires std::constructible_from<Widget, const ElementSpec&>
        : Widget(spec)
    {
        index[&spec] = this;
    }
    Element(ElementIndex& index, const ElementSpec& spec) { index[&spec] = this; }
};
