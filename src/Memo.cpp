#include "Memo.h"

Memo::Memo(const ElementSpec& spec)
{
    set_name(spec.name);
    set_text(spec.text);
    set_justify(Gtk::Justification::CENTER);
    set_xalign(0.5);
    set_yalign(0);
    set_valign(Gtk::Align::START);
    set_overflow(Gtk::Overflow::HIDDEN);
}

void Memo::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                         int& minimumBaseline, int& naturalBaseline) const
{
    Gtk::Label::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    minimum = 0;
    minimumBaseline = naturalBaseline = -1;  // lines are placed from the top, not on a baseline
}
