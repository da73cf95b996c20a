#pragma once
#include <gtkmm/widget.h>

#include "LayoutTypes.h"

// A rectangle with a white outline and a white cross-hatch through which the parent's
// colour shows.
class Shape : public Gtk::Widget {
public:
    explicit Shape(const ElementSpec& spec);

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};
