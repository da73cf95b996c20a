#include "PopupMenu.h"

#include <giomm/menu.h>
#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>

namespace {
// Without a compositor nothing is see-through: the theme's rounded corners, shadow and
// half-transparent edge would show black around the item. There the menu is a square box with
// a solid edge and no shadow.
constexpr const char* UncompositedStyle =
    "popover.menu.uncomposited > contents { border-radius: 0; box-shadow: none;"
    " border-color: mix(@theme_base_color, @theme_fg_color, 0.25); }\n";

Gtk::ScrolledWindow* scrolledWindowIn(Gtk::Widget& widget)
{
    if (auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(&widget)) return scrolled;
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling())
        if (auto* scrolled = scrolledWindowIn(*child)) return scrolled;
    return nullptr;
}
}  // namespace

PopupMenu::PopupMenu(const char* itemLabel, std::function<void()> onItem)
{
    actions_ = Gio::SimpleActionGroup::create();
    actions_->add_action("item", [onItem = std::move(onItem)] { onItem(); });
    auto model = Gio::Menu::create();
    model->append(itemLabel, "popup.item");
    popover_.set_menu_model(model);
    popover_.insert_action_group("popup", actions_);
    popover_.set_has_arrow(false);
    popover_.set_position(Gtk::PositionType::BOTTOM);
    popover_.set_halign(Gtk::Align::START);
    // One item never needs scrolling; the vertical scrollbar's least length would make the menu
    // taller than its item, with an empty band below it.
    if (auto* scrolled = scrolledWindowIn(popover_))
        scrolled->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::NEVER);
    buttons_ = Gtk::EventControllerLegacy::create();
    buttons_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    buttons_->signal_event().connect(sigc::mem_fun(*this, &PopupMenu::onEvent), false);
    popover_.add_controller(buttons_);
}

PopupMenu::~PopupMenu()
{
    reshow_.disconnect();
    if (style_) Gtk::StyleContext::remove_provider_for_display(popover_.get_display(), style_);
    if (anchor_) popover_.unparent();
}

void PopupMenu::attach(Gtk::Widget& anchor)
{
    anchor_ = &anchor;
    popover_.set_parent(anchor);
    style_ = Gtk::CssProvider::create();
    style_->load_from_data(UncompositedStyle);
    Gtk::StyleContext::add_provider_for_display(popover_.get_display(), style_,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void PopupMenu::popupAt(double x, double y)
{
    // The menu goes below the rectangle it points to: the pixel just above the point puts its
    // top-left corner on the point (GTK makes a rectangle at least a pixel high).
    const Gdk::Rectangle point(static_cast<int>(x), static_cast<int>(y) - 1, 1, 1);
    popover_.set_pointing_to(point);
    // A compositor may come or go while the program runs.
    if (popover_.get_display()->is_composited())
        popover_.remove_css_class("uncomposited");
    else
        popover_.add_css_class("uncomposited");
    pressSeen_ = false;
    popover_.popup();
}

bool PopupMenu::onEvent(const Glib::RefPtr<const Gdk::Event>& event)
{
    const auto type = event->get_event_type();
    if (type == Gdk::Event::Type::BUTTON_PRESS) pressSeen_ = true;
    // The right press that opened the menu was still held when it came up (a reader holding
    // the button, or a busy machine): its release comes here. The pointer entered the menu
    // under that press's grab, so GDK never saw it come in, and the next click on the item
    // would close the menu as a click outside it. Shown afresh, the menu has the pointer.
    if (type == Gdk::Event::Type::BUTTON_RELEASE && !pressSeen_ && event->get_button() == GDK_BUTTON_SECONDARY) {
        pressSeen_ = true;
        reshow_.disconnect();
        reshow_ = Glib::signal_idle().connect([this] {
            if (popover_.get_visible()) {
                popover_.popdown();
                popover_.popup();
            }
            return false;
        });
    }
    return false;
}

void PopupMenu::close() { popover_.popdown(); }

bool PopupMenu::open() const { return popover_.get_visible(); }
