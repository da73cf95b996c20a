#include "BrowserArea.h"

#include <gtk/gtk.h>

namespace {
gboolean (*parentFocus)(GtkWidget*, GtkDirectionType) = nullptr;
}

BrowserArea::BrowserArea(Gtk::Widget& page, Browser& browser)
    : Glib::ObjectBase("BookBrowserArea"), Glib::ExtraClassInit(&BrowserArea::classInit), page_(page), findBar_(browser)
{
    page_.set_vexpand(true);
    page_.set_hexpand(true);
    set_child(page_);
    findBar_.set_valign(Gtk::Align::START);
    add_overlay(findBar_);
    // Only a place for the page and the bar, each of which speaks for itself.
    g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_GENERIC, nullptr);
}

BrowserArea::~BrowserArea()
{
    forgetRoot();
    remove_overlay(findBar_);
    unset_child();
}

void BrowserArea::root_vfunc()
{
    Gtk::Overlay::root_vfunc();
    root_ = GTK_WIDGET(gtk_widget_get_root(GTK_WIDGET(gobj())));
    if (!GTK_IS_WINDOW(root_)) return;
    auto moving =
        +[](GtkWidget*, GtkDirectionType, gpointer self) { static_cast<BrowserArea*>(self)->movedByKey_ = true; };
    auto moved =
        +[](GtkWidget*, GtkDirectionType, gpointer self) { static_cast<BrowserArea*>(self)->movedByKey_ = false; };
    keyMoveStarted_ = g_signal_connect(root_, "move-focus", G_CALLBACK(moving), this);
    keyMoveEnded_ = g_signal_connect_after(root_, "move-focus", G_CALLBACK(moved), this);
    keys_ = Gtk::EventControllerKey::create();
    keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys_->signal_key_pressed().connect([this](guint, guint, Gdk::ModifierType) { return keyArrives(); }, false);
    Glib::wrap(root_)->add_controller(keys_);
}

bool BrowserArea::keyArrives()
{
    // WebKit up to 2.50 hands the window the key that took the focus out of the page again, as
    // one the page did not use: it has moved the focus already, and goes no further. (From 2.52
    // on the engine keeps it.)
    auto event = keys_->get_current_event();
    if (leftWith_ && event && event->gobj() == leftWith_->gobj()) {
        leftWith_.reset();
        return true;
    }
    lastKey_ = event;
    return false;
}

void BrowserArea::unroot_vfunc()
{
    forgetRoot();
    Gtk::Overlay::unroot_vfunc();
}

void BrowserArea::forgetRoot()
{
    if (keyMoveStarted_) g_signal_handler_disconnect(root_, keyMoveStarted_);
    if (keyMoveEnded_) g_signal_handler_disconnect(root_, keyMoveEnded_);
    keyMoveStarted_ = keyMoveEnded_ = 0;
    if (keys_) Glib::wrap(root_)->remove_controller(keys_);
    keys_.reset();
    lastKey_.reset();
    leftWith_.reset();
    root_ = nullptr;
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
    GtkRoot* root = gtk_widget_get_root(widget);
    GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
    GtkWidget* page = self ? GTK_WIDGET(self->page_.gobj()) : nullptr;
    const bool inPage = focus && page && (focus == page || gtk_widget_is_ancestor(focus, page));
    const bool tab = direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
    if (!self || !inPage || !tab) return parentFocus(widget, direction);
    // Past the page's last (or first) link the engine asks the window to take the focus, for the
    // last key press: it moves on now.
    if (!self->movedByKey_) self->leftWith_ = self->lastKey_;
    // The page is the area's last stop, after the find bar.
    if (direction == GTK_DIR_TAB_FORWARD) return false;
    return self->findBar_.is_drawable() && self->findBar_.child_focus(Gtk::DirectionType::TAB_BACKWARD);
}
