#include "HintController.h"

#include <gdkmm/seat.h>
#include <glibmm/main.h>

HintController::HintController()
{
    popover_.set_child(label_);
    popover_.set_autohide(false);
    popover_.set_has_arrow(false);
    popover_.set_can_focus(false);
    popover_.set_can_target(false);
    popover_.set_position(Gtk::PositionType::BOTTOM);
    popover_.add_css_class("hint");
}

HintController::~HintController()
{
    showTimer_.disconnect();
    hideTimer_.disconnect();
    if (anchor_) popover_.unparent();
}

void HintController::attach(Gtk::Window& window, Gtk::Widget& anchor)
{
    window_ = &window;
    anchor_ = &anchor;
    popover_.set_parent(anchor);

    motion_ = Gtk::EventControllerMotion::create();
    motion_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    motion_->signal_enter().connect([this](double x, double y) { pointerAt(x, y); });
    motion_->signal_motion().connect([this](double x, double y) { pointerAt(x, y); });
    motion_->signal_leave().connect([this] {
        // The hint's own surface may come up under the pointer; that is no leaving.
        if (!pointerInWindow()) over(nullptr);
    });
    window.add_controller(motion_);

    press_ = Gtk::GestureClick::create();
    press_->set_button(0);  // any button
    press_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    press_->signal_pressed().connect([this](int, double, double) { end(); });
    window.add_controller(press_);

    key_ = Gtk::EventControllerKey::create();
    key_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    key_->signal_key_pressed().connect(
        [this](guint, guint, Gdk::ModifierType) {
            end();
            return false;
        },
        false);
    window.add_controller(key_);
}

bool HintController::pointerInWindow() const
{
    auto surface = window_->get_surface();
    auto seat = window_->get_display()->get_default_seat();
    if (!surface || !seat || !seat->get_pointer()) return false;
    double x = 0, y = 0;
    Gdk::ModifierType mask;
    surface->get_device_position(seat->get_pointer(), x, y, mask);
    return x >= 0 && y >= 0 && x < window_->get_width() && y < window_->get_height();
}

void HintController::add(Gtk::Widget& element, const char* text) { hints_[&element] = text; }

void HintController::pointerAt(double x, double y)
{
    if (!window_) return;
    double ax = x, ay = y;
    window_->translate_coordinates(*anchor_, x, y, ax, ay);
    x_ = ax;
    y_ = ay;
    Gtk::Widget* element = window_->pick(x, y);
    while (element && !hints_.count(element)) element = element->get_parent();
    over(element);
}

void HintController::over(Gtk::Widget* element)
{
    if (element == current_) return;
    hide();
    current_ = element;
    if (!element) {
        browsing_ = false;
        return;
    }
    if (browsing_) {
        show();
        return;
    }
    showTimer_ = Glib::signal_timeout().connect(
        [this] {
            show();
            return false;
        },
        ShowAfterMs);
}

void HintController::show()
{
    showTimer_.disconnect();
    if (!current_) return;
    label_.set_text(hints_[current_]);
    // Below the pointer, clear of the cursor, like a tooltip.
    popover_.set_pointing_to(Gdk::Rectangle(static_cast<int>(x_), static_cast<int>(y_) + 16, 1, 1));
    popover_.popup();
    browsing_ = true;
    hideTimer_ = Glib::signal_timeout().connect(
        [this] {
            hide();
            return false;
        },
        HideAfterMs);
}

void HintController::hide()
{
    showTimer_.disconnect();
    hideTimer_.disconnect();
    if (popover_.get_visible()) popover_.popdown();
}

void HintController::end()
{
    hide();
    browsing_ = false;
}
