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
    // The pointer passes through the hint to the window, so the hint never takes it away from
    // the element under it. The popover sets its surface's input region at each layout: ours
    // comes after.
    popover_.signal_realize().connect([this] {
        surfaceLayout_ = popover_.get_surface()->signal_layout().connect(
            [this](int, int) { popover_.get_surface()->set_input_region(Cairo::Region::create()); });
    });
    popover_.signal_unrealize().connect([this] { surfaceLayout_.disconnect(); });
}

HintController::~HintController()
{
    surfaceLayout_.disconnect();
    showTimer_.disconnect();
    hideTimer_.disconnect();
    if (anchor_) popover_.unparent();
}

void HintController::attach(Gtk::Window& window, Gtk::Widget& anchor)
{
    anchor_ = &anchor;
    popover_.set_parent(anchor);

    // On the client area, not the window: the window's own controller is sent a leave when the
    // pointer first moves after the window came up under it, and then none when it really leaves.
    motion_ = Gtk::EventControllerMotion::create();
    motion_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    motion_->signal_enter().connect([this](double x, double y) { pointerAt(x, y); });
    motion_->signal_motion().connect([this](double x, double y) { pointerAt(x, y); });
    motion_->signal_leave().connect([this] { over(nullptr); });
    anchor.add_controller(motion_);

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

void HintController::add(Gtk::Widget& element, const char* text) { hints_[&element] = text; }

void HintController::pointerAt(double x, double y)
{
    x_ = x;
    y_ = y;
    Gtk::Widget* element = anchor_->pick(x, y);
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
