#include "HistoryInput.h"

#include <utility>

#include <gtk/gtk.h>

namespace {
constexpr unsigned BackButton = 8, ForwardButton = 9;
}  // namespace

HistoryInput::HistoryInput(Gtk::Window& window, std::function<bool(bool forward)> go)
    : window_(window), go_(std::move(go))
{
    // Before the element under the pointer: the page would take the press as its own.
    buttons_ = Gtk::GestureClick::create();
    buttons_->set_button(0);
    buttons_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    buttons_->signal_pressed().connect([this](int, double, double) {
        const unsigned button = buttons_->get_current_button();
        if (button != BackButton && button != ForwardButton) return;
        if (go_(button == ForwardButton)) buttons_->set_state(Gtk::EventSequenceState::CLAIMED);
    });
    window.add_controller(buttons_);

    // After the focused widget: only a key that no text field (nor the page) has used comes here.
    keys_ = Gtk::EventControllerKey::create();
    keys_->set_propagation_phase(Gtk::PropagationPhase::BUBBLE);
    keys_->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) { return onKey(key, state); }, false);
    window.add_controller(keys_);
}

HistoryInput::~HistoryInput()
{
    window_.remove_controller(buttons_);
    window_.remove_controller(keys_);
}

bool HistoryInput::onKey(guint key, Gdk::ModifierType state)
{
    if (key != GDK_KEY_BackSpace) return false;
    const auto modifiers = state & (Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::CONTROL_MASK |
                                    Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SUPER_MASK);
    if (modifiers != Gdk::ModifierType(0) && modifiers != Gdk::ModifierType::SHIFT_MASK) return false;
    // A field of the window's own that lets the key by (an empty one, say) still keeps it.
    Gtk::Widget* focus = window_.get_focus();
    if (focus && GTK_IS_EDITABLE(focus->gobj())) return false;
    return go_(modifiers == Gdk::ModifierType::SHIFT_MASK);
}
