#pragma once
#include <map>

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/window.h>

// Hints on the window's elements: shown when the pointer has rested on an element with a
// hint for a while, hidden again after a time. Once one was shown, moving straight onto
// another element with a hint shows its hint at once; an element without a hint, leaving
// the window, or a key or button press ends that.
class HintController {
public:
    static constexpr unsigned ShowAfterMs = 500;
    static constexpr unsigned HideAfterMs = 2500;

    HintController();
    ~HintController();

    // Watches the window's pointer; hints are anchored to `anchor`.
    void attach(Gtk::Window& window, Gtk::Widget& anchor);
    void add(Gtk::Widget& element, const char* text);

    bool showing() const { return popover_.get_visible(); }
    Glib::ustring text() const { return label_.get_text(); }
    Gtk::Popover& popover() { return popover_; }

private:
    void pointerAt(double x, double y);
    void over(Gtk::Widget* element);
    void show();
    void hide();
    void end();

    Gtk::Widget* anchor_ = nullptr;
    std::map<const Gtk::Widget*, Glib::ustring> hints_;
    Gtk::Widget* current_ = nullptr;
    bool browsing_ = false;
    double x_ = 0, y_ = 0;  // pointer, in the anchor's coordinates
    sigc::connection showTimer_, hideTimer_, surfaceLayout_;
    Gtk::Popover popover_;
    Gtk::Label label_;
    Glib::RefPtr<Gtk::EventControllerMotion> motion_;
    Glib::RefPtr<Gtk::GestureClick> press_;
    Glib::RefPtr<Gtk::EventControllerKey> key_;
};
