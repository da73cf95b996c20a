#include "PopupMenu.h"

#include <giomm/menu.h>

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
}

PopupMenu::~PopupMenu()
{
    if (anchor_) popover_.unparent();
}

void PopupMenu::attach(Gtk::Widget& anchor)
{
    anchor_ = &anchor;
    popover_.set_parent(anchor);
}

void PopupMenu::popupAt(double x, double y)
{
    const Gdk::Rectangle point(static_cast<int>(x), static_cast<int>(y), 1, 1);
    popover_.set_pointing_to(point);
    popover_.popup();
}

void PopupMenu::close() { popover_.popdown(); }

bool PopupMenu::open() const { return popover_.get_visible(); }
