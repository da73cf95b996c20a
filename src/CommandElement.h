#pragma once
#include <concepts>
#include <string>
#include <typeinfo>
#include <utility>

#include <glibmm/extraclassinit.h>
#include <gtkmm/widget.h>

// What every element with a command has beyond its look: it takes keyboard focus (never from
// a click), Return, Enter and Space run its command, and assistive technologies are offered
// the command as the element's "activate" action. The command is a window action, the same
// one a click on the element runs.
namespace CommandElements {
// Gives the element class its "activate" action and key bindings.
void initClass(void* gclass, void* classData);
// Names the window action ("win.enter-book") the element's activation runs.
void bind(Gtk::Widget& element, const std::string& action);
// Takes the focus as any widget does (a label would take it only for selecting its text).
bool grabFocus(GtkWidget* widget);
}  // namespace CommandElements

template <class Base>
class CommandElement : public Glib::ExtraClassInit, public Base {
public:
    template <class... Args>
    requires std::constructible_from<Base, Args...>
    explicit CommandElement(Args&&... args)
        : Glib::ObjectBase(typeid(CommandElement).name()),
          Glib::ExtraClassInit(&CommandElements::initClass),
          Base(std::forward<Args>(args)...)
    {
        Base::set_focusable(true);
        Base::set_focus_on_click(false);  // a click runs the command; it leaves the focus where it was
    }

protected:
    bool grab_focus_vfunc() override { return CommandElements::grabFocus(GTK_WIDGET(Base::gobj())); }
};
