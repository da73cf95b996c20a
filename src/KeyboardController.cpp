#include "KeyboardController.h"

#include <utility>

#include <gtkmm/popover.h>

#include "FormStyle.h"

namespace {
bool held(Gdk::ModifierType state, Gdk::ModifierType modifier) { return (state & modifier) == modifier; }
}  // namespace

KeyboardController::KeyboardController(Parts parts) : parts_(std::move(parts))
{
    Gtk::Window& window = parts_.window;
    style_ = Gtk::CssProvider::create();
    style_->load_from_data(FormStyle::focusRing());
    Gtk::StyleContext::add_provider_for_display(window.get_display(), style_,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);

    scroll_ = Gtk::EventControllerScroll::create();
    scroll_->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL | Gtk::EventControllerScroll::Flags::DISCRETE);
    scroll_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    scroll_->signal_scroll().connect([this](double, double dy) { return onScroll(dy); }, false);
    window.add_controller(scroll_);

    // The ring shows only while the keyboard moves the focus: a press of any button hides it.
    pointer_ = Gtk::EventControllerLegacy::create();
    pointer_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    pointer_->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
            if (event->get_event_type() == Gdk::Event::Type::BUTTON_PRESS) parts_.window.set_focus_visible(false);
            return false;
        },
        false);
    window.add_controller(pointer_);

    coverWatch_ = parts_.cover.property_visible().signal_changed().connect([this] { coverChanged(); });
    menuClosed_ = parts_.menu.popover().signal_closed().connect([this] {
        // Back where the reader was when the menu came up from the keyboard.
        if (focusBeforeMenu_ && focusBeforeMenu_->is_drawable()) focusBeforeMenu_->grab_focus();
        focusBeforeMenu_ = nullptr;
    });
    findClosed_ = findBar().signal_closed().connect([this] {
        if (!parts_.cover.get_visible()) focusPage();
    });

    // At start the focus is on ">>", not in the page hidden under the cover; no ring until
    // the keyboard is used.
    coverChanged();
    window.set_focus_visible(false);
    initialFocus_ = window.signal_map().connect([this] {
        if (parts_.cover.get_visible()) parts_.window.set_focus(parts_.coverEntry);
        parts_.window.set_focus_visible(false);
    });
}

KeyboardController::~KeyboardController()
{
    coverWatch_.disconnect();
    menuClosed_.disconnect();
    findClosed_.disconnect();
    initialFocus_.disconnect();
    Gtk::StyleContext::remove_provider_for_display(parts_.window.get_display(), style_);
}

void KeyboardController::openMenu()
{
    Gtk::Widget* focus = parts_.window.get_focus();
    if (focus && !focus->is_drawable()) focus = nullptr;
    double x = 0, y = 0;
    if (focus && !inside(focus, parts_.page)) {
        // Under the element, as a menu opened from it.
        focus->translate_coordinates(parts_.anchor, 0, focus->get_height(), x, y);
    } else {
        Gtk::Widget& area = focus ? parts_.page : parts_.anchor;
        area.translate_coordinates(parts_.anchor, 8, 8, x, y);
    }
    focusBeforeMenu_ = focus;
    // The menu gives its one item the focus as it opens, so that Return chooses it.
    parts_.menu.popupAt(x, y);
}

void KeyboardController::focusPage()
{
    // Into the engine's view, as Tab would enter it.
    parts_.page.child_focus(Gtk::DirectionType::TAB_FORWARD);
}

bool KeyboardController::onScroll(double dy)
{
    if (!held(scroll_->get_current_event_state(), Gdk::ModifierType::CONTROL_MASK) || dy == 0) return false;
    return parts_.wheelZoom(dy < 0);
}

void KeyboardController::coverChanged()
{
    const bool cover = parts_.cover.get_visible();
    // The page under the cover is out of the reader's reach, for the keyboard too.
    parts_.browserArea.set_can_focus(!cover);
    if (cover) {
        findBar().close();
        parts_.coverEntry.grab_focus();
        return;
    }
    // ">>" went with the cover: the page has the focus, so the arrows and Page Down scroll it.
    Gtk::Widget* focus = parts_.window.get_focus();
    if (!focus || inside(focus, parts_.cover)) focusPage();
}

bool KeyboardController::inside(const Gtk::Widget* widget, const Gtk::Widget& ancestor) const
{
    for (; widget; widget = widget->get_parent())
        if (widget == &ancestor) return true;
    return false;
}
