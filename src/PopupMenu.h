#pragma once
#include <functional>

#include <giomm/simpleactiongroup.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/popovermenu.h>

// A context menu of one item, opened with its top-left corner at a point.
class PopupMenu {
public:
    PopupMenu(const char* itemLabel, std::function<void()> onItem);
    ~PopupMenu();

    // The widget the menu is anchored to; coordinates of popupAt are relative to it.
    void attach(Gtk::Widget& anchor);
    void popupAt(double x, double y);
    void close();
    bool open() const;
    Gtk::Popover& popover() { return popover_; }

private:
    bool onEvent(const Glib::RefPtr<const Gdk::Event>& event);

    Gtk::PopoverMenu popover_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    Gtk::Widget* anchor_ = nullptr;
    Glib::RefPtr<Gtk::CssProvider> style_;  // how the menu is drawn on a display without a compositor
    Glib::RefPtr<Gtk::EventControllerLegacy> buttons_;  // the presses and releases the menu gets
    bool pressSeen_ = false;                            // since it opened
    sigc::connection reshow_;
};
