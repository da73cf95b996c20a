#pragma once
#include <functional>

#include <gtkmm/cssprovider.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/window.h>

#include "BrowserArea.h"
#include "PopupMenu.h"

// What the keyboard needs beyond the window's actions and the toolkit's own focus: the focus
// ring only after the keyboard moved the focus, the focus where the reader needs it as the
// views change, the context menu opened at the focused element, and Ctrl with the wheel.
class KeyboardController {
public:
    struct Parts {
        Gtk::Window& window;
        Gtk::Widget& anchor;      // the menu's anchor; its coordinates place the menu
        Gtk::Widget& cover;       // lies over the page while shown
        Gtk::Widget& coverEntry;  // ">>": the focus whenever the cover comes up
        Gtk::Widget& page;
        PopupMenu& menu;
        BrowserArea& browserArea;
        std::function<bool(bool larger)> wheelZoom;  // whether it zoomed
    };
    explicit KeyboardController(Parts parts);
    ~KeyboardController();
    KeyboardController(const KeyboardController&) = delete;
    KeyboardController& operator=(const KeyboardController&) = delete;

    // Opens the context menu under the focused element, or at the page's corner.
    void openMenu();

private:
    FindBar& findBar() { return parts_.browserArea.findBar(); }
    void focusPage();
    bool onScroll(double dy);
    void coverChanged();
    bool inside(const Gtk::Widget* widget, const Gtk::Widget& ancestor) const;

    Parts parts_;
    Glib::RefPtr<Gtk::EventControllerScroll> scroll_;
    Glib::RefPtr<Gtk::EventControllerLegacy> pointer_;
    Glib::RefPtr<Gtk::CssProvider> style_;
    Gtk::Widget* focusBeforeMenu_ = nullptr;
    sigc::connection coverWatch_, menuClosed_, findClosed_, initialFocus_;
};
