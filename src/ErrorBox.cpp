#include "ErrorBox.h"

#include <list>

#include <giomm/themedicon.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/stylecontext.h>

#include "ErrorText.h"

namespace {
std::list<std::unique_ptr<Gtk::MessageDialog>>& boxes()
{
    static std::list<std::unique_ptr<Gtk::MessageDialog>> open;
    return open;
}

// Adwaita from 46 on (Debian 13) has the stop icon only as a symbolic one, drawn in the text's
// colour: it takes the theme's error colour, so that it is red there too. A full-colour icon
// (Debian 12's Adwaita, other themes) is drawn as it is.
void styleIcon(const Glib::RefPtr<Gdk::Display>& display)
{
    static Glib::RefPtr<Gtk::CssProvider> style;
    if (style) return;
    style = Gtk::CssProvider::create();
    style->load_from_data("image#ErrorIcon { color: @error_color; }");
    Gtk::StyleContext::add_provider_for_display(display, style, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}
}  // namespace

void ErrorBox::show(Gtk::Window* parent, const std::string& title, const std::string& description,
                    std::function<void()> closed)
{
    auto box = std::make_unique<Gtk::MessageDialog>(ErrorText::forErrorBox(description), false, Gtk::MessageType::ERROR,
                                                    Gtk::ButtonsType::OK, true);
    // GTK's message dialog shows no icon of its own: the stop icon goes before the text, in the
    // row that holds it.
    if (auto* row = dynamic_cast<Gtk::Box*>(box->get_message_area()->get_parent())) {
        auto* icon = Gtk::make_managed<Gtk::Image>(
            Gio::ThemedIcon::create(std::vector<Glib::ustring>{"dialog-error", "dialog-error-symbolic"}));
        icon->set_pixel_size(48);
        icon->set_valign(Gtk::Align::START);
        icon->set_margin_end(12);
        icon->set_name("ErrorIcon");
        styleIcon(box->get_display());
        row->prepend(*icon);
    }
    if (parent) box->set_transient_for(*parent);
    box->set_title(title);
    box->set_hide_on_close(true);
    auto* raw = box.get();
    raw->signal_response().connect([raw, closed](int) {
        raw->hide();
        if (closed) closed();
        // Freed after the signal has returned.
        Glib::signal_idle().connect_once(
            [raw] { boxes().remove_if([raw](const auto& held) { return held.get() == raw; }); });
    });
    boxes().push_back(std::move(box));
    raw->show();
}

std::vector<std::string> ErrorBox::openTexts()
{
    std::vector<std::string> texts;
    for (const auto& box : boxes())
        if (box->get_visible()) texts.push_back(box->property_text().get_value());
    return texts;
}

std::vector<std::string> ErrorBox::openTitles()
{
    std::vector<std::string> titles;
    for (const auto& box : boxes())
        if (box->get_visible()) titles.push_back(box->get_title());
    return titles;
}
