#pragma once
#include <gtkmm/label.h>

#include "LayoutTypes.h"

// A read-only, borderless block of lines, each centred, from the element's top.
class Memo : public Gtk::Label {
public:
    explicit Memo(const ElementSpec& spec);
};
