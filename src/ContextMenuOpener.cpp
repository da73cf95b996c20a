#include "ContextMenuOpener.h"

#include <gdkmm/seat.h>
#include <glibmm/main.h>

ContextMenuOpener::ContextMenuOpener(PopupMenu& menu) : menu_(menu) {}

ContextMenuOpener::~ContextMenuOpener() { opening_.disconnect(); }

void ContextMenuOpener::attach(Gtk::Window& window, Gtk::Widget& anchor)
{
    window_ = &window;
    anchor_ = &anchor;
    menu_.attach(anchor);
    // The raw press, not a gesture: a gesture whose press the menu's grab took over would wait
    // for a release it never gets and let the next press pass.
    rightPress_ = Gtk::EventControllerLegacy::create();
    rightPress_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    rightPress_->signal_event().connect(sigc::mem_fun(*this, &ContextMenuOpener::onEvent), false);
    window.add_controller(rightPress_);
}

bool ContextMenuOpener::onEvent(const Glib::RefPtr<const Gdk::Event>& event)
{
    const auto type = event->get_event_type();
    if ((type != Gdk::Event::Type::BUTTON_PRESS && type != Gdk::Event::Type::BUTTON_RELEASE) ||
        event->get_button() != GDK_BUTTON_SECONDARY)
        return false;
    if (type == Gdk::Event::Type::BUTTON_PRESS) {
        double x = 0, y = 0;
        event->get_position(x, y);
        // Opened once the press has been dispatched: a popup that grabs the pointer in the
        // middle of the press is closed again at once.
        opening_.disconnect();
        opening_ = Glib::signal_idle().connect([this, x, y] {
            openAt(x, y);
            return false;
        });
    }
    return true;  // the element under the pointer never sees the right button
}

void ContextMenuOpener::openAtPointer()
{
    if (!window_) return;
    auto surface = window_->get_surface();
    auto seat = window_->get_display()->get_default_seat();
    if (!surface || !seat) return;
    double x = 0, y = 0;
    Gdk::ModifierType mask;
    surface->get_device_position(seat->get_pointer(), x, y, mask);
    openAt(x, y);
}

void ContextMenuOpener::openAt(double x, double y)
{
    try {
        double ax = x, ay = y;
        window_->translate_coordinates(*anchor_, x, y, ax, ay);
        menu_.popupAt(ax, ay);
    } catch (...) {
    }
}
