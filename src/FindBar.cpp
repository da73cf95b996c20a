#include "FindBar.h"

#include <gtk/gtk.h>

#include "Accessibility.h"

FindBar::FindBar(Browser& browser) : browser_(browser)
{
    entry_.set_width_chars(28);
    entry_.set_search_delay(100);
    gtk_accessible_update_property(GTK_ACCESSIBLE(entry_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Найти на странице",
                                   -1);
    previous_.set_icon_name("go-up-symbolic");
    previous_.set_tooltip_text("Предыдущее совпадение");
    gtk_accessible_update_property(GTK_ACCESSIBLE(previous_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   "Предыдущее совпадение", -1);
    next_.set_icon_name("go-down-symbolic");
    next_.set_tooltip_text("Следующее совпадение");
    gtk_accessible_update_property(GTK_ACCESSIBLE(next_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Следующее совпадение",
                                   -1);
    close_.set_icon_name("window-close-symbolic");
    close_.set_tooltip_text("Закрыть поиск");
    close_.add_css_class("flat");
    gtk_accessible_update_property(GTK_ACCESSIBLE(close_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Закрыть поиск", -1);
    // The keys of the entry do what the buttons do; Tab goes from the entry to the page.
    for (Gtk::Button* button : {&previous_, &next_, &close_}) {
        button->set_focusable(false);
        button->set_focus_on_click(false);
    }
    count_.add_css_class("dim-label");
    count_.set_width_chars(10);
    box_.append(entry_);
    box_.append(previous_);
    box_.append(next_);
    box_.append(count_);
    box_.append(close_);
    set_child(box_);
    set_show_close_button(false);  // its own has no name a screen reader could say
    set_visible(false);            // nor is the closed bar announced
    connect_entry(entry_);         // Escape in the entry closes the bar

    entry_.signal_search_changed().connect([this] { search(); });
    entry_.signal_activate().connect([this] { next(); });
    entry_.signal_next_match().connect([this] { next(); });
    entry_.signal_previous_match().connect([this] { previous(); });
    previous_.signal_clicked().connect([this] { previous(); });
    next_.signal_clicked().connect([this] { next(); });
    close_.signal_clicked().connect([this] { close(); });
    keys_ = Gtk::EventControllerKey::create();
    keys_->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            const bool shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            if (shift && (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter)) {
                previous();
                return true;
            }
            return false;
        },
        false);
    entry_.add_controller(keys_);
    mode_ = property_search_mode_enabled().signal_changed().connect([this] {
        if (get_search_mode()) return;
        set_visible(false);
        browser_.endFind();
        status_.searching(true);
        showStatus();
        closed_.emit();
    });
}

FindBar::~FindBar() { mode_.disconnect(); }

void FindBar::open()
{
    const bool wasOpen = isOpen();
    set_visible(true);
    set_search_mode(true);
    entry_.grab_focus();
    entry_.select_region(0, -1);
    // Opened again on the same text: its matches are shown again.
    if (!wasOpen && !entry_.get_text().empty()) search();
}

void FindBar::close() { set_search_mode(false); }

void FindBar::search()
{
    const std::string text = entry_.get_text();
    status_.searching(text.empty());
    showStatus();
    const unsigned search = ++searches_;
    if (text.empty()) {
        browser_.endFind();
        return;
    }
    browser_.findInPage(text, [this, search](unsigned matches) {
        if (search == searches_) answer(matches);
    });
}

void FindBar::answer(unsigned matches)
{
    status_.found(matches);
    showStatus();
}

void FindBar::next()
{
    if (!status_.matches()) return;
    browser_.findAgain(true);
    status_.next();
    showStatus();
}

void FindBar::previous()
{
    if (!status_.matches()) return;
    browser_.findAgain(false);
    status_.previous();
    showStatus();
}

void FindBar::showStatus()
{
    const bool changed = status_.text() != std::string(count_.get_text());
    count_.set_text(status_.text());
    count_.set_visible(!status_.text().empty());  // an empty label would be announced by its type
    if (status_.notFound())
        entry_.add_css_class("error");
    else
        entry_.remove_css_class("error");
    // A reader hears the count as it changes ("2 из 5", "Не найдено") while the focus stays in the entry.
    if (changed && !status_.text().empty()) Accessibility::announce(entry_, status_.text());
}
