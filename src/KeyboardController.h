#pragma once
#include <string>
#include <vector>

#include <gtkmm/cssprovider.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/shortcutcontroller.h>
#include <gtkmm/window.h>

#include "BrowserArea.h"
#include "PopupMenu.h"
#include "platform/Browser.h"

// The window's keyboard: Tab and Shift+Tab through the elements with a command in reading
// order and into the page, the focus ring only after the keyboard moved the focus, the focus
// where the reader needs it as the views change, the context menu from the keyboard, and the
// window's shortcuts (print, back to the cover, find, zoom, full screen, close).
class KeyboardController {
public:
    struct Stop {
        Gtk::Widget* element;
    };
    struct Parts {
        Gtk::Window& window;
        Gtk::Widget& anchor;      // the menu's anchor; its coordinates place the menu
        std::vector<Stop> stops;  // the elements with a command, in reading order
        Gtk::Widget& cover;       // lies over the page while shown
        Gtk::Widget& coverEntry;  // ">>": the focus whenever the cover comes up
        Gtk::Widget& page;
        PopupMenu& menu;
        BrowserArea& browserArea;
        Browser& browser;
        std::string printAction, coverAction;  // detailed window action names
    };
    explicit KeyboardController(Parts parts);
    ~KeyboardController();
    KeyboardController(const KeyboardController&) = delete;
    KeyboardController& operator=(const KeyboardController&) = delete;

private:
    bool onKey(guint key, Gdk::ModifierType state);
    bool moveFocus(bool forward);
    // Moves from the stop `from` (-1: from outside) to the next one on show.
    bool moveFrom(int from, bool forward);
    std::vector<Gtk::Widget*> stops() const;
    FindBar& findBar() { return parts_.browserArea.findBar(); }
    void openMenu();
    void focusPage(bool forward);
    void zoom(double level);
    bool onScroll(double dy);
    void coverChanged();
    bool shown(Gtk::Widget& widget) const;
    bool inside(const Gtk::Widget* widget, const Gtk::Widget& ancestor) const;
    void addShortcuts();

    Parts parts_;
    Glib::RefPtr<Gtk::EventControllerKey> keys_;
    Glib::RefPtr<Gtk::ShortcutController> shortcuts_;
    Glib::RefPtr<Gtk::EventControllerScroll> scroll_;
    Glib::RefPtr<Gtk::EventControllerLegacy> pointer_;
    Glib::RefPtr<Gtk::CssProvider> style_;
    Gtk::Widget* focusBeforeMenu_ = nullptr;
    guint32 tabGivenToPage_ = 0, tabThatLeftPage_ = 0;  // event times
    sigc::connection coverWatch_, menuClosed_, findClosed_, initialFocus_;
};
