#include "Memo.h"

Memo::Memo(const ElementSpec& spec)
{
    set_name(spec.name);
    set_text(spec.text);
    set_justify(Gtk::Justification::CENTER);
    set_xalign(0.5);
    set_yalign(0);
    set_valign(Gtk::Align::START);
}
