#pragma once
#include <functional>
#include <vector>

#include <gtkmm/cssprovider.h>
#include <gtkmm/listbox.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>

#include "BookContents.h"

// The book's contents (data/contents, made at build time) as a list over the top-left corner
// of the browser area: a popover, so that the window's layout does not move. Up and Down go
// through its entries, Return (or a click) opens one, Escape closes it; a screen reader finds
// a list named "Содержание" whose items are named by their titles.
class ContentsList {
public:
    using Open = std::function<void(const BookContents::Entry& entry)>;
    // `open` is called with the entry chosen, once the list has closed.
    explicit ContentsList(Open open);
    ~ContentsList();
    ContentsList(const ContentsList&) = delete;
    ContentsList& operator=(const ContentsList&) = delete;

    // The widget the list lies over (the browser area).
    void attach(Gtk::Widget& anchor);
    // Shows the list with the focus on its first entry; the focus goes back where it was when
    // it closes without a choice.
    void show();
    void close();
    bool isOpen() const { return popover_.get_visible(); }

    Gtk::Popover& popover() { return popover_; }
    Gtk::ListBox& list() { return list_; }
    const std::vector<BookContents::Entry>& entries();

private:
    void fill();

    Open open_;
    Gtk::Popover popover_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    Gtk::Widget* anchor_ = nullptr;
    Gtk::Widget* focusBefore_ = nullptr;  // where the focus was when the list came up
    bool filled_ = false;
    std::vector<BookContents::Entry> entries_;
    const BookContents::Entry* chosen_ = nullptr;
    Glib::RefPtr<Gtk::CssProvider> style_;
    sigc::connection closed_;
};
