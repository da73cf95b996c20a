#include "BrowserArea.h"

#include <gtk/gtk.h>

namespace {
gboolean (*parentFocus)(GtkWidget*, GtkDirectionType) = nullptr;
}

BrowserArea::BrowserArea(Gtk::Widget& page, Browser& browser)
    : Glib::ObjectBase("BookBrowserArea"),
      Glib::ExtraClassInit(&BrowserArea::classInit),
      Gtk::Box(Gtk::Orientation::VERTICAL),
      page_(page),
      findBar_(browser)
{
    page_.set_vexpand(true);
    page_.set_hexpand(true);
    append(findBar_);
    append(page_);
}

BrowserArea::~BrowserArea()
{
    remove(findBar_);
    remove(page_);
}

void BrowserArea::classInit(void* gclass, void*)
{
    auto* widgetClass = GTK_WIDGET_CLASS(gclass);
    parentFocus = GTK_WIDGET_CLASS(g_type_class_peek_parent(gclass))->focus;
    widgetClass->focus = &BrowserArea::focusThunk;
}

gboolean BrowserArea::focusThunk(GtkWidget* widget, GtkDirectionType direction)
{
    auto* self = dynamic_cast<BrowserArea*>(Glib::wrap(widget));
    const bool tab = direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
    // The page has the focus and gives it up: its links are at their end.
    GtkRoot* root = gtk_widget_get_root(widget);
    GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
    GtkWidget* page = self ? GTK_WIDGET(self->page_.gobj()) : nullptr;
    const bool inPage = focus && page && (focus == page || gtk_widget_is_ancestor(focus, page));
    if (self && tab && inPage && self->onLeavingPage) return self->onLeavingPage(direction == GTK_DIR_TAB_FORWARD);
    return parentFocus(widget, direction);
}
