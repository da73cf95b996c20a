#pragma once
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

// A small window telling the reader that no mail program took the address, with the address
// ready to select and copy. One at a time: asked again, the open one shows the new address.
class MailNotice : public Gtk::Window {
public:
    static void show(const std::string& address);
    // The notice open now, or null.
    static MailNotice* current();

    const Gtk::Label& address() const { return address_; }
    void dismiss();

private:
    MailNotice();

    Gtk::Box box_;
    Gtk::Label message_, address_;
    Gtk::Button ok_;
};
