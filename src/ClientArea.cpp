#include "ClientArea.h"

#include <algorithm>

#include <gtk/gtk.h>

namespace {
gboolean (*parentFocus)(GtkWidget*, GtkDirectionType) = nullptr;
}

ClientArea::ClientArea() : Glib::ObjectBase("BookClientArea"), Glib::ExtraClassInit(&ClientArea::classInit) {}

void ClientArea::setFocusOrder(std::vector<Gtk::Widget*> parts) { parts_ = std::move(parts); }

void ClientArea::classInit(void* gclass, void*)
{
    auto* widgetClass = GTK_WIDGET_CLASS(gclass);
    parentFocus = GTK_WIDGET_CLASS(g_type_class_peek_parent(gclass))->focus;
    widgetClass->focus = &ClientArea::focusThunk;
}

gboolean ClientArea::focusThunk(GtkWidget* widget, GtkDirectionType direction)
{
    auto* self = dynamic_cast<ClientArea*>(Glib::wrap(widget));
    const bool tab = direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
    if (!self || !tab || self->parts_.empty()) return parentFocus(widget, direction);
    return self->moveFocus(static_cast<Gtk::DirectionType>(direction));
}

bool ClientArea::moveFocus(Gtk::DirectionType direction)
{
    std::vector<Gtk::Widget*> parts = parts_;
    if (direction == Gtk::DirectionType::TAB_BACKWARD) std::reverse(parts.begin(), parts.end());
    // On inside the part that holds the focus, then to the parts after it; from outside the
    // parts, from the first. Past the last the window starts again from the first.
    // A child outside the parts holds the focus only while it is up: the open menu keeps its keys.
    Gtk::Widget* focusChild = get_focus_child();
    const auto current = std::find(parts.begin(), parts.end(), focusChild);
    if (focusChild && current == parts.end()) return true;
    auto next = parts.begin();
    if (current != parts.end()) {
        if ((*current)->child_focus(direction)) return true;
        next = current + 1;
    }
    for (; next != parts.end(); ++next)
        if ((*next)->is_drawable() && (*next)->child_focus(direction)) return true;
    return false;
}
