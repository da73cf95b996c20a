#pragma once
#include <gtkmm/label.h>

#include "LayoutTypes.h"

// A read-only, borderless block of lines, each centred, from the element's top.
class Memo : public Gtk::Label {
public:
    explicit Memo(const ElementSpec& spec);

protected:
    // Its size is the layout's; a line longer than that is cut off, not a reason to grow.
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;
};
