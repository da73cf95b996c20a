#include "HistoryInput.h"

#include <utility>

#include <gtk/gtk.h>

namespace {
constexpr unsigned BackButton = 8, ForwardButton = 9;
}  // namespace

HistoryInput::HistoryInput(Gtk::Window& window, std::function<bool(bool forward)> go)
    : window_(window), go_(std::move(go))
{
    // The raw presses, before the element under the pointer: the page would take them as its
    // own, and a gesture of an element that saw them lost the next click of the left button.
    buttons_ = Gtk::EventControllerLegacy::create();
    buttons_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    buttons_->signal_event().connect(sigc::mem_fun(*this, &HistoryInput::onButton), false);
    window.add_controller(buttons_);

    // After the focused widget: only a key that no text field (nor the page) has used comes here.
    keys_ = Gtk::EventControllerKey::create();
    keys_->set_propagation_phase(Gtk::PropagationPhase::BUBBLE);
    keys_->signal_key_pressed().connect([this](guint key, guint, Gdk::ModifierType state) { return onKey(key, state); },
                                        false);
    window.add_controller(keys_);
}

HistoryInput::~HistoryInput()
{
    window_.remove_controller(buttons_);
    window_.remove_controller(keys_);
}

bool HistoryInput::onButton(const Glib::RefPtr<const Gdk::Event>& event)
{
    const auto type = event->get_event_type();
    if (type != Gdk::Event::Type::BUTTON_PRESS && type != Gdk::Event::Type::BUTTON_RELEASE) return false;
    const unsigned button = event->get_button();
    if (button != BackButton && button != ForwardButton) return false;
    if (type == Gdk::Event::Type::BUTTON_PRESS) {
        go_(button == ForwardButton);
    } else {
        // GTK ends the pointer's hold on the widget a press went to only on the release of
        // buttons 1 to 5: after button 8 or 9 the next click would still go to that widget.
        // It lets go of the pointer when the window changes sensitivity (made insensitive and
        // sensitive again in one turn of the main loop, so nothing is drawn meanwhile); the
        // window as a whole, since GTK 4.18 miscounts the pressed widgets' state otherwise. The
        // focus goes back where it was.
        Gtk::Widget* focus = window_.get_focus();
        window_.set_sensitive(false);
        window_.set_sensitive(true);
        if (focus && focus->get_root() == &window_) focus->grab_focus();
    }
    return true;  // no element sees these buttons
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
