#pragma once
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/window.h>

#include "PopupMenu.h"

// Opens the window's context menu at the pointer: on every right press over the window,
// before the element under the pointer sees the press, and on request (the browser area's
// menu key). Failures of opening the menu are not shown.
class ContextMenuOpener {
public:
    explicit ContextMenuOpener(PopupMenu& menu);
    ~ContextMenuOpener();
    ContextMenuOpener(const ContextMenuOpener&) = delete;
    ContextMenuOpener& operator=(const ContextMenuOpener&) = delete;

    // Watches the window's right presses and attaches the menu to `anchor`, a widget of the window.
    void attach(Gtk::Window& window, Gtk::Widget& anchor);
    void openAtPointer();

private:
    bool onEvent(const Glib::RefPtr<const Gdk::Event>& event);
    // `x`, `y` in the window's coordinates.
    void openAt(double x, double y);

    PopupMenu& menu_;
    Gtk::Window* window_ = nullptr;
    Gtk::Widget* anchor_ = nullptr;
    Glib::RefPtr<Gtk::EventControllerLegacy> rightPress_;
    sigc::connection opening_;
};
