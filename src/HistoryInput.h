#pragma once
#include <functional>

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/window.h>

// The reader's ways back and forward beside the keys of the window's actions: the mouse's back
// and forward buttons (8 and 9) anywhere over the window, and BackSpace (Shift+BackSpace
// forward) where no text field takes it: a field of the window or of a page uses it first.
class HistoryInput {
public:
    // `go` runs the back (forward) command and says whether it ran.
    HistoryInput(Gtk::Window& window, std::function<bool(bool forward)> go);
    ~HistoryInput();
    HistoryInput(const HistoryInput&) = delete;
    HistoryInput& operator=(const HistoryInput&) = delete;

private:
    bool onKey(guint key, Gdk::ModifierType state);
    bool onButton(const Glib::RefPtr<const Gdk::Event>& event);

    Gtk::Window& window_;
    std::function<bool(bool forward)> go_;
    Glib::RefPtr<Gtk::EventControllerLegacy> buttons_;
    Glib::RefPtr<Gtk::EventControllerKey> keys_;
};
