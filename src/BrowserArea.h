#pragma once
#include <functional>

#include <glibmm/extraclassinit.h>
#include <gtkmm/box.h>

#include "FindBar.h"

// The browser area as the window places it: the page, with the find bar above it while open.
// When Tab or Shift+Tab passes the page's last (or first) link, the page hands the focus back
// to the window; the area then asks `onLeavingPage` where it goes.
class BrowserArea : public Glib::ExtraClassInit, public Gtk::Box {
public:
    BrowserArea(Gtk::Widget& page, Browser& browser);
    ~BrowserArea() override;

    FindBar& findBar() { return findBar_; }
    Gtk::Widget& page() { return page_; }
    // Told the direction (true: forward); returns whether it moved the focus.
    std::function<bool(bool forward)> onLeavingPage;

private:
    static void classInit(void* gclass, void*);
    static gboolean focusThunk(GtkWidget* widget, GtkDirectionType direction);

    Gtk::Widget& page_;
    FindBar findBar_;
};
