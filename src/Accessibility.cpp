#include "Accessibility.h"

#include <cstring>

#include <glibmm/main.h>
#include <gtk/gtk.h>

#include "BrowserArea.h"

namespace {
// What a reader hears of the page beside its name, in place of the engine's class name.
constexpr const char* PageDescription = "Текст книги";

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
    // The page is a named group a reader announces as it enters it: the engine's view is a
    // generic element, which GTK 4.14 and later leave unnamed.
    if (area) g_object_set(element.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_GROUP, nullptr);
    if (spec.role != Role::Default) g_object_set(element.gobj(), "accessible-role", roleOf(spec, container), nullptr);
    const char* name = spec.accessibleName ? spec.accessibleName : (spec.role == Role::Group ? spec.text : nullptr);
    auto* accessible = GTK_ACCESSIBLE(element.gobj());
    if (name) gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
    if (spec.hint) gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, spec.hint, -1);
    if (area) gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, PageDescription, -1);
}

void Accessibility::describe(Gtk::Widget& container)
{
    g_object_set(container.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_GENERIC, nullptr);
}

void Accessibility::announce(Gtk::Widget& source, const std::string& text)
{
#if GTK_CHECK_VERSION(4, 14, 0)
    gtk_accessible_announce(GTK_ACCESSIBLE(source.gobj()), text.c_str(), GTK_ACCESSIBLE_ANNOUNCEMENT_PRIORITY_MEDIUM);
#else
    (void)source;
    (void)text;
#endif
}

Accessibility::FirstFocus::FirstFocus(Gtk::Window& window) : window_(window)
{
    // With GTK's accessibility off no reader hears anything.
    const char* toolkit = g_getenv("GTK_A11Y");
    if (toolkit && std::strcmp(toolkit, "none") == 0) return;
    active_ = window_.property_is_active().signal_changed().connect([this] {
        if (!window_.is_active()) return;
        active_.disconnect();
        Gtk::Widget* first = window_.get_focus();
        if (!first) return;
        // Once the window has joined the bus: the focus leaves the element and comes back,
        // which a reader hears as the element being focused. Not once the reader has moved on, to
        // another element or into the book (">>" gone with the cover: its focus would be lost).
        later_ = Glib::signal_timeout().connect(
            [this, first] {
                if (window_.get_focus() == first && first->is_drawable() && window_.is_active()) {
                    window_.unset_focus();
                    first->grab_focus();
                }
                return false;
            },
            700);
    });
}

Accessibility::FirstFocus::~FirstFocus()
{
    active_.disconnect();
    later_.disconnect();
}
