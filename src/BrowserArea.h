#pragma once
#include <glibmm/extraclassinit.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/overlay.h>

#include "FindBar.h"

// The browser area as the window places it: the page, with the find bar lying over its top
// while open, so that the page neither moves nor changes its size as the bar comes and goes.
// When Tab passes the page's last link (Shift+Tab its first), the engine asks the window to take
// the focus, and the focus moves on from the area at once, as the window's own Tab would move it.
class BrowserArea : public Glib::ExtraClassInit, public Gtk::Overlay {
public:
    BrowserArea(Gtk::Widget& page, Browser& browser);
    ~BrowserArea() override;

    FindBar& findBar() { return findBar_; }
    Gtk::Widget& page() { return page_; }

protected:
    void root_vfunc() override;
    void unroot_vfunc() override;

private:
    static void classInit(void* gclass, void*);
    static gboolean focusThunk(GtkWidget* widget, GtkDirectionType direction);
    bool keyArrives();
    void forgetRoot();

    Gtk::Widget& page_;
    FindBar findBar_;
    GtkWidget* root_ = nullptr;
    gulong keyMoveStarted_ = 0, keyMoveEnded_ = 0;
    bool movedByKey_ = false;  // the window's Tab or Shift+Tab is moving the focus
    Glib::RefPtr<Gtk::EventControllerKey> keys_;  // the window's, before any part sees a key
    Glib::RefPtr<const Gdk::Event> lastKey_;      // the last key press the window was given
    Glib::RefPtr<const Gdk::Event> leftWith_;     // the press with which the focus left the page
};
