#include "PopupMenu.h"

#include <giomm/menu.h>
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
}

PopupMenu::~PopupMenu()
{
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
    popover_.popup();
}

void PopupMenu::close() { popover_.popdown(); }

bool PopupMenu::open() const { return popover_.get_visible(); }
