#pragma once
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

// A small window telling the reader that no program of the desktop took an address (no mail
// program, no web browser), with the address ready to select or copy to the clipboard, or that
// a page's new window was refused because too many are open. One of each kind at a time: asked
// again, the open one shows the new address.
class AddressNotice : public Gtk::Window {
public:
    enum class Kind { Mail, WebBrowser, WindowLimit };

    // The recipients to write to and the message's subject (no subject line when it is empty).
    static void showMail(const std::string& address, const std::string& subject);
    static void showWebBrowser(const std::string& address);
    // `open` separate windows are open, as many as the program allows.
    static void showWindowLimit(unsigned open);
    // The notice of this kind open now, or null.
    static AddressNotice* current(Kind kind);

    const Gtk::Label& message() const { return message_; }
    const Gtk::Label& address() const { return address_; }
    const Gtk::Label& subject() const { return subject_; }
    Gtk::Button& copyButton() { return copy_; }
    void dismiss();

private:
    explicit AddressNotice(Kind kind);
    static void show(Kind kind, const std::string& address, const std::string& subject);

    Kind kind_;
    Gtk::Box box_, buttons_;
    Gtk::Label message_, address_, subject_;
    Gtk::Button copy_, ok_;
};
