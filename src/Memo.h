#pragma once
#include <string>
#include <vector>

#include <gtkmm/label.h>

#include "LayoutTypes.h"

// A read-only, borderless block of lines, each centred, from the element's top. The whole
// box is the element, whatever its lines cover. A line too wide for the box is drawn whole
// in a smaller size of the font rather than cut at its ends.
class Memo : public Gtk::Label {
public:
    explicit Memo(const ElementSpec& spec);

protected:
    // Its size is the layout's; the text is no reason to grow or shrink.
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    std::vector<Glib::ustring> lines_;
};
