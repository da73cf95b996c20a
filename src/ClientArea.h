#pragma once
#include <vector>

#include <glibmm/extraclassinit.h>

#include "ControlHost.h"

// The window's client area: a host whose Tab and Shift+Tab go through its parts in the order
// they are read, not in the order of their places. Inside each part, and round the ends, the
// toolkit moves the focus as it always does.
class ClientArea : public Glib::ExtraClassInit, public ControlHost {
public:
    ClientArea();

    // The children that hold something to focus, in reading order; the others are passed over.
    void setFocusOrder(std::vector<Gtk::Widget*> parts);

private:
    static void classInit(void* gclass, void*);
    static gboolean focusThunk(GtkWidget* widget, GtkDirectionType direction);
    bool moveFocus(Gtk::DirectionType direction);

    std::vector<Gtk::Widget*> parts_;
};
