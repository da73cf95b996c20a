/*
 * Keeps at most one notice window per kind in a static slot and sends each request through show(),
 * which creates the window or refills the one already there, then presents it. The OK button,
 * Escape and the window's close button all end in dismiss(), which hides the window, empties its
 * slot and leaves the deletion to the main loop. The slots are shared without a lock, so these
 * calls belong on the GTK thread.
 */
#include "platform/AddressNotice.h"

#include <memory>

#include <gdkmm/clipboard.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/application.h>
#include <gtkmm/eventcontrollerkey.h>

namespace {
// Returns the slot itself by reference, so show() can fill it and dismiss() can empty it.
std::unique_ptr<AddressNotice>& held(AddressNotice::Kind kind)
{
    static std::unique_ptr<AddressNotice> mail, webBrowser, windowLimit;
    switch (kind) {
    case AddressNotice::Kind::Mail: return mail;
    case AddressNotice::Kind::WebBrowser: return webBrowser;
    case AddressNotice::Kind::WindowLimit: break;
    }
    return windowLimit;
}
}  // namespace

AddressNotice::AddressNotice(Kind kind)
    : kind_(kind),
      box_(Gtk::Orientation::VERTICAL, 8),
      buttons_(Gtk::Orientation::HORIZONTAL, 8),
      message_(kind == Kind::Mail         ? "Не найдена программа для электронной почты.\nНапишите письмо по адресу:"
               : kind == Kind::WebBrowser ? "Не найден веб-браузер. Адрес:"
                                          : "Новое окно не открыто: открыто слишком много окон."),
      copy_("Скопировать"),
      ok_("OK")
{
    set_title(Glib::get_application_name());
    set_resizable(false);
    box_.set_margin(16);
    message_.set_justify(Gtk::Justification::CENTER);
    address_.set_selectable(true);
    address_.set_wrap(true);
    address_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    address_.set_max_width_chars(60);
    subject_.set_selectable(true);
    subject_.set_wrap(true);
    subject_.set_max_width_chars(60);
    buttons_.set_halign(Gtk::Align::CENTER);
    copy_.signal_clicked().connect([this] { get_clipboard()->set_text(address_.get_text()); });
    ok_.signal_clicked().connect([this] { dismiss(); });
    buttons_.append(copy_);
    buttons_.append(ok_);
    box_.append(message_);
    box_.append(address_);
    box_.append(subject_);
    box_.append(buttons_);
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
            // Returning true stops GTK's default close handling; dismiss() has already arranged
            // the window's end.
            dismiss();
            return true;
        },
        false);
}

void AddressNotice::showMail(const std::string& address, const std::string& subject)
{
    show(Kind::Mail, address, subject);
}

void AddressNotice::showWebBrowser(const std::string& address) { show(Kind::WebBrowser, address, {}); }

void AddressNotice::showWindowLimit(unsigned open)
{
    show(Kind::WindowLimit, "Закройте одно из них (открыто: " + std::to_string(open) + ") и повторите.", {});
    // show() has just filled the slot, so the pointer is valid here. For this kind the address
    // label holds a plain sentence, hence no copying or selecting.
    auto& notice = held(Kind::WindowLimit);
    notice->copy_.set_visible(false);
    notice->address_.set_selectable(false);
}

void AddressNotice::show(Kind kind, const std::string& address, const std::string& subject)
{
    auto& notice = held(kind);
    if (!notice) {
        notice.reset(new AddressNotice(kind));
        // Only a new notice is tied to the active window; one shown again keeps its first parent.
        if (auto app = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default()))
            if (auto* window = app->get_active_window()) notice->set_transient_for(*window);
    }
    notice->address_.set_text(address);
    notice->subject_.set_text(subject.empty() ? "" : "Тема: " + subject);
    notice->subject_.set_visible(!subject.empty());
    notice->present();
    notice->ok_.grab_focus();
}

AddressNotice* AddressNotice::current(Kind kind)
{
    auto& notice = held(kind);
    return notice && notice->get_visible() ? notice.get() : nullptr;
}

// Can run inside a signal of this window or its button, so deleting at once would destroy the
// emitter in mid-call. Moving the pointer into the idle callback empties the slot immediately; the
// shared_ptr makes the callback copyable, as a signal slot requires.
void AddressNotice::dismiss()
{
    hide();
    auto& notice = held(kind_);
    // A repeated call before the idle callback has run finds the slot empty or holding a newer
    // notice, and must leave it alone.
    if (notice.get() != this) return;
    // Freed once the signal that asked for it has returned; a new request makes a new one.
    Glib::signal_idle().connect_once([gone = std::shared_ptr<AddressNotice>(std::move(notice))] {});
}
