#include "KeyboardController.h"

#include <utility>

#include <glibmm/main.h>
#include <gtkmm/popover.h>
#include <gtkmm/shortcut.h>
#include <gtkmm/shortcutaction.h>
#include <gtkmm/shortcuttrigger.h>

#include "FocusCycle.h"
#include "FormStyle.h"
#include "ZoomSteps.h"

namespace {
constexpr auto NoModifier = Gdk::ModifierType(0);

bool held(Gdk::ModifierType state, Gdk::ModifierType modifier) { return (state & modifier) == modifier; }

}  // namespace

KeyboardController::KeyboardController(Parts parts) : parts_(std::move(parts))
{
    Gtk::Window& window = parts_.window;
    style_ = Gtk::CssProvider::create();
    style_->load_from_data(FormStyle::focusRing());
    Gtk::StyleContext::add_provider_for_display(window.get_display(), style_,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);

    // Before the focused element or the page sees them.
    keys_ = Gtk::EventControllerKey::create();
    keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys_->signal_key_pressed().connect([this](guint key, guint, Gdk::ModifierType state) { return onKey(key, state); },
                                        false);
    window.add_controller(keys_);
    addShortcuts();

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

    parts_.browserArea.onLeavingPage = [this](bool forward) {
        // The page leaves on a Tab it was given, and may then pass that same key on to the
        // window as one it did not use: that one must not move the focus again.
        tabThatLeftPage_ = tabGivenToPage_;
        return moveFrom(static_cast<int>(stops().size()) - 1, forward);
    };
    coverWatch_ = parts_.cover.property_visible().signal_changed().connect([this] { coverChanged(); });
    menuClosed_ = parts_.menu.popover().signal_closed().connect([this] {
        // Back where the reader was when the menu came up from the keyboard.
        if (focusBeforeMenu_ && shown(*focusBeforeMenu_)) focusBeforeMenu_->grab_focus();
        focusBeforeMenu_ = nullptr;
    });
    findClosed_ = findBar().signal_closed().connect([this] {
        if (shown(parts_.page)) focusPage(true);
    });

    // At start the focus is on ">>", not in the page hidden under the cover; no ring until
    // the keyboard is used.
    window.set_focus(parts_.coverEntry);
    window.set_focus_visible(false);
    initialFocus_ = window.signal_map().connect([this] {
        if (parts_.cover.get_visible()) parts_.window.set_focus(parts_.coverEntry);
        parts_.window.set_focus_visible(false);
    });
}

KeyboardController::~KeyboardController()
{
    parts_.browserArea.onLeavingPage = nullptr;
    coverWatch_.disconnect();
    menuClosed_.disconnect();
    findClosed_.disconnect();
    initialFocus_.disconnect();
    Gtk::StyleContext::remove_provider_for_display(parts_.window.get_display(), style_);
}

void KeyboardController::addShortcuts()
{
    shortcuts_ = Gtk::ShortcutController::create();
    shortcuts_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    shortcuts_->set_scope(Gtk::ShortcutScope::LOCAL);
    auto add = [this](guint key, Gdk::ModifierType modifiers, const Glib::RefPtr<Gtk::ShortcutAction>& action) {
        shortcuts_->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(key, modifiers), action));
    };
    auto callback = [](std::function<bool()> run) {
        return Gtk::CallbackAction::create([run](Gtk::Widget&, const Glib::VariantBase&) { return run(); });
    };
    const auto ctrl = Gdk::ModifierType::CONTROL_MASK, shift = Gdk::ModifierType::SHIFT_MASK;
    // The window's commands, enabled only where their elements are shown.
    add(GDK_KEY_p, ctrl, Gtk::NamedAction::create(parts_.printAction));
    add(GDK_KEY_Home, Gdk::ModifierType::ALT_MASK, Gtk::NamedAction::create(parts_.coverAction));

    auto find = callback([this] {
        if (parts_.cover.get_visible()) return false;  // nothing to find in on the cover
        findBar().open();
        return true;
    });
    add(GDK_KEY_f, ctrl, find);
    auto findNext = [this](bool forward) {
        return [this, forward] {
            if (!findBar().isOpen()) return false;
            forward ? findBar().next() : findBar().previous();
            return true;
        };
    };
    add(GDK_KEY_F3, NoModifier, callback(findNext(true)));
    add(GDK_KEY_F3, shift, callback(findNext(false)));
    add(GDK_KEY_g, ctrl, callback(findNext(true)));
    add(GDK_KEY_G, ctrl | shift, callback(findNext(false)));

    auto larger = callback([this] {
        zoom(ZoomSteps::larger(parts_.browser.zoomLevel()));
        return true;
    });
    auto smaller = callback([this] {
        zoom(ZoomSteps::smaller(parts_.browser.zoomLevel()));
        return true;
    });
    auto reset = callback([this] {
        zoom(ZoomSteps::Default);
        return true;
    });
    for (guint key : {GDK_KEY_plus, GDK_KEY_equal, GDK_KEY_KP_Add}) add(key, ctrl, larger);
    add(GDK_KEY_plus, ctrl | shift, larger);  // "+" is a shifted key on most layouts
    for (guint key : {GDK_KEY_minus, GDK_KEY_KP_Subtract}) add(key, ctrl, smaller);
    for (guint key : {GDK_KEY_0, GDK_KEY_KP_0}) add(key, ctrl, reset);

    add(GDK_KEY_F11, NoModifier, callback([this] {
            parts_.window.is_fullscreen() ? parts_.window.unfullscreen() : parts_.window.fullscreen();
            return true;
        }));
    // The same as closing the window: no prompt, the program ends.
    auto close = callback([this] {
        parts_.window.close();
        return true;
    });
    add(GDK_KEY_w, ctrl, close);
    add(GDK_KEY_q, ctrl, close);
    parts_.window.add_controller(shortcuts_);
}

bool KeyboardController::onKey(guint key, Gdk::ModifierType state)
{
    if (parts_.menu.open()) return false;  // the menu's own keys
    const bool ctrlOrAlt = held(state, Gdk::ModifierType::CONTROL_MASK) || held(state, Gdk::ModifierType::ALT_MASK);
    if ((key == GDK_KEY_F10 && held(state, Gdk::ModifierType::SHIFT_MASK) && !ctrlOrAlt) || key == GDK_KEY_Menu) {
        openMenu();
        return true;
    }
    if ((key == GDK_KEY_Tab || key == GDK_KEY_ISO_Left_Tab || key == GDK_KEY_KP_Tab) && !ctrlOrAlt) {
        const guint32 time = keys_->get_current_event_time();
        if (time && time == tabThatLeftPage_) return true;  // already used to leave the page
        Gtk::Widget* focus = parts_.window.get_focus();
        if (focus && inside(focus, parts_.page)) tabGivenToPage_ = time;
        return moveFocus(key != GDK_KEY_ISO_Left_Tab && !held(state, Gdk::ModifierType::SHIFT_MASK));
    }
    return false;
}

std::vector<Gtk::Widget*> KeyboardController::stops() const
{
    // The elements in reading order, then the find bar while open, then the page.
    std::vector<Gtk::Widget*> all;
    for (const auto& stop : parts_.stops) all.push_back(stop.element);
    all.push_back(&parts_.browserArea.findBar());
    all.push_back(&parts_.page);
    return all;
}

bool KeyboardController::moveFocus(bool forward)
{
    Gtk::Widget* focus = parts_.window.get_focus();
    // Inside the page, Tab goes through its links; past their end the page gives the focus
    // back (to moveFrom, through the browser area).
    if (focus && inside(focus, parts_.page)) return false;
    const auto all = stops();
    int current = -1;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (focus && inside(focus, *all[i])) current = static_cast<int>(i);
    return moveFrom(current, forward);
}

bool KeyboardController::moveFrom(int from, bool forward)
{
    const auto all = stops();
    std::vector<bool> onShow;
    for (Gtk::Widget* stop : all)
        onShow.push_back(stop == &parts_.browserArea.findBar() ? findBar().isOpen() && shown(*stop) : shown(*stop));
    const int next = FocusCycle::next(onShow, from, forward);
    if (next < 0) return false;
    Gtk::Widget* target = all[next];
    if (target == &parts_.browserArea.findBar())
        findBar().entry().grab_focus();
    else if (target == &parts_.page)
        focusPage(forward);
    else
        target->grab_focus();
    parts_.window.set_focus_visible(true);
    return true;
}

void KeyboardController::openMenu()
{
    Gtk::Widget* focus = parts_.window.get_focus();
    if (!focus || !shown(*focus)) focus = nullptr;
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

void KeyboardController::focusPage(bool forward)
{
    // Into the engine's view inside the area, as Tab would enter it.
    parts_.page.child_focus(forward ? Gtk::DirectionType::TAB_FORWARD : Gtk::DirectionType::TAB_BACKWARD);
}

void KeyboardController::zoom(double level) { parts_.browser.setZoomLevel(level); }

bool KeyboardController::onScroll(double dy)
{
    if (!held(scroll_->get_current_event_state(), Gdk::ModifierType::CONTROL_MASK) || dy == 0) return false;
    const double level = parts_.browser.zoomLevel();
    zoom(dy < 0 ? ZoomSteps::larger(level) : ZoomSteps::smaller(level));
    return true;
}

void KeyboardController::coverChanged()
{
    if (parts_.cover.get_visible()) {
        findBar().close();
        parts_.coverEntry.grab_focus();
        return;
    }
    // ">>" went with the cover: the page has the focus, so the arrows and Page Down scroll it.
    Gtk::Widget* focus = parts_.window.get_focus();
    if (!focus || inside(focus, parts_.cover)) focusPage(true);
}

bool KeyboardController::inside(const Gtk::Widget* widget, const Gtk::Widget& ancestor) const
{
    for (; widget; widget = widget->get_parent())
        if (widget == &ancestor) return true;
    return false;
}

bool KeyboardController::shown(Gtk::Widget& widget) const
{
    // On show to the reader: drawn, not under the cover, and not cut away by a folded panel.
    if (!widget.is_drawable() || widget.get_width() <= 0 || widget.get_height() <= 0) return false;
    if (parts_.cover.get_visible() && !inside(&widget, parts_.cover) && inside(&widget, parts_.browserArea))
        return false;
    for (Gtk::Widget* parent = widget.get_parent(); parent; parent = parent->get_parent()) {
        double x = 0, y = 0;
        if (!widget.translate_coordinates(*parent, 0, 0, x, y)) return false;
        if (x >= parent->get_width() || y >= parent->get_height() || x + widget.get_width() <= 0 ||
            y + widget.get_height() <= 0)
            return false;
    }
    return true;
}
