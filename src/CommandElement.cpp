#include "CommandElement.h"

#include <gtk/gtk.h>

namespace {
void activate(GtkWidget* widget, const char*, GVariant*)
{
    const auto* action = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "command-element-action"));
    if (action) gtk_widget_activate_action_variant(widget, action, nullptr);
}
}  // namespace

void CommandElements::initClass(void* gclass, void*)
{
    auto* widgetClass = GTK_WIDGET_CLASS(gclass);
    // What the window's Return (its default activation) and Space run on the focused element.
    const guint activateSignal = g_signal_new_class_handler(
        "activate-command", G_TYPE_FROM_CLASS(gclass), GSignalFlags(G_SIGNAL_RUN_FIRST | G_SIGNAL_ACTION),
        G_CALLBACK(+[](GtkWidget* widget) { activate(widget, nullptr, nullptr); }), nullptr, nullptr, nullptr,
        G_TYPE_NONE, 0);
    gtk_widget_class_set_activate_signal(widgetClass, activateSignal);
    // Tab stops on the element itself, once: a label would pass over it unless its text were
    // selectable.
    widgetClass->focus = +[](GtkWidget* widget, GtkDirectionType) -> gboolean {
        return !gtk_widget_is_focus(widget) && gtk_widget_grab_focus(widget);
    };
    gtk_widget_class_install_action(widgetClass, "activate", nullptr, activate);
    for (guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter, GDK_KEY_space, GDK_KEY_KP_Space})
        gtk_widget_class_add_binding_action(widgetClass, key, GdkModifierType(0), "activate", nullptr);
}

void CommandElements::bind(Gtk::Widget& element, const std::string& action)
{
    g_object_set_data_full(G_OBJECT(element.gobj()), "command-element-action", g_strdup(action.c_str()), g_free);
}

bool CommandElements::grabFocus(GtkWidget* widget)
{
    return GTK_WIDGET_CLASS(g_type_class_peek(GTK_TYPE_WIDGET))->grab_focus(widget);
}
