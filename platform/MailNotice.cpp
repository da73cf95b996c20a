/*
 * Keeps at most one notice window in a function-local static pointer. show() creates it on demand
 * or refills the one held, while the button, Escape and the window's close request all end in
 * dismiss(), which hides the window and gives up the pointer, so the next show() builds a fresh
 * one.
 */
#include "MailNotice.h"

#include <memory>

#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/application.h>
#include <gtkmm/eventcontrollerkey.h>

namespace {
std::unique_ptr<MailNotice>& held()
{
    static std::unique_ptr<MailNotice> notice;
    return notice;
}
}  // namespace

MailNotice::MailNotice()
    : box_(Gtk::Orientation::VERTICAL, 8),
      message_("Не найдена программа для электронной почты.\nНапишите письмо по адресу:"),
      ok_("OK")
{
    set_title(Glib::get_application_name());
    set_resizable(false);
    box_.set_margin(16);
    message_.set_justify(Gtk::Justification::CENTER);
    address_.set_selectable(true);
    ok_.set_halign(Gtk::Align::CENTER);
    ok_.signal_clicked().connect([this] { dismiss(); });
    box_.append(message_);
    box_.append(address_);
    box_.append(ok_);
    set_child(box_);
    set_default_widget(ok_);

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape) return false;
            dismiss();
            return true;
        },
        false);
    add_controller(keys);
    signal_close_request().connect(
        [this] {
            // Returning true stops GTK's own close handling, which would destroy the window; the
            // C++ object is freed by dismiss() instead.
            dismiss();
            return true;
        },
        false);
}

void MailNotice::show(const std::string& address)
{
    auto& notice = held();
    if (!notice) {
        notice.reset(new MailNotice());
        // Without a default Gtk::Application or an active window the notice simply has no parent.
        if (auto app = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default()))
            if (auto* window = app->get_active_window()) notice->set_transient_for(*window);
    }
    notice->address_.set_text(address);
    notice->present();
    notice->ok_.grab_focus();
}

MailNotice* MailNotice::current()
{
    auto& notice = held();
    return notice && notice->get_visible() ? notice.get() : nullptr;
}

void MailNotice::dismiss()
{
    hide();
    // Once the pointer is moved out, a second dismissal only hides again; it cannot queue another
    // deletion or take a newer notice with it.
    if (held().get() != this) return;
    // Freed once the signal that asked for it has returned; a new request makes a new one.
    Glib::signal_idle().connect_once([gone = std::shared_ptr<MailNotice>(std::move(held()))] {});
}
