#include "Accessibility.h"

#include <gtk/gtk.h>

#include "BrowserArea.h"

namespace {
GtkAccessibleRole roleOf(const ElementSpec& spec, bool container)
{
    switch (spec.role) {
    case Role::Button: return GTK_ACCESSIBLE_ROLE_BUTTON;
    case Role::Link: return GTK_ACCESSIBLE_ROLE_LINK;
    case Role::Group: return GTK_ACCESSIBLE_ROLE_GROUP;
    // A container that is no more than a background still holds what is announced.
    case Role::Decoration: return container ? GTK_ACCESSIBLE_ROLE_GENERIC : GTK_ACCESSIBLE_ROLE_NONE;
    case Role::Default: break;
    }
    return GTK_ACCESSIBLE_ROLE_NONE;
}
}  // namespace

void Accessibility::describe(Gtk::Widget& widget, const ElementSpec& spec)
{
    // The browser area is read as its page (the find bar above it speaks for itself).
    auto* area = spec.kind == ElementKind::WebBrowser ? dynamic_cast<BrowserArea*>(&widget) : nullptr;
    Gtk::Widget& element = area ? area->page() : widget;
    const bool container = spec.kind == ElementKind::Panel || spec.kind == ElementKind::GroupBox;
    if (spec.role != Role::Default) g_object_set(element.gobj(), "accessible-role", roleOf(spec, container), nullptr);
    const char* name = spec.accessibleName ? spec.accessibleName : (spec.role == Role::Group ? spec.text : nullptr);
    auto* accessible = GTK_ACCESSIBLE(element.gobj());
    if (name) gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
    if (spec.hint) gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, spec.hint, -1);
}

void Accessibility::describe(Gtk::Widget& container)
{
    g_object_set(container.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_GENERIC, nullptr);
}
