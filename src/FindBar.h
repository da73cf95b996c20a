#pragma once
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>
#include <gtkmm/searchbar.h>
#include <gtkmm/searchentry.h>

#include "FindStatus.h"
#include "platform/Browser.h"

// The find bar at the top of the browser area: a search entry that finds in the page on show
// as the reader types (case ignored, every match highlighted), Enter and Shift+Enter (or the
// arrows beside it) for the next and previous match, the count of matches, and "Не найдено"
// when there is none. Closing it (Escape) ends the find and leaves the page where it is.
class FindBar : public Gtk::SearchBar {
public:
    explicit FindBar(Browser& browser);
    ~FindBar() override;

    // Shows the bar with the focus in its entry and the entry's text selected.
    void open();
    void close();
    bool isOpen() const { return get_search_mode(); }
    void next();
    void previous();

    // Told when the bar has closed, so that the focus can go back to the page.
    sigc::signal<void()>& signal_closed() { return closed_; }
    const FindStatus& status() const { return status_; }
    Gtk::SearchEntry& entry() { return entry_; }

private:
    void search();
    void answer(unsigned matches);
    void showStatus();

    Browser& browser_;
    Gtk::Box box_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::SearchEntry entry_;
    Gtk::Label count_;
    Gtk::Button previous_, next_, close_;
    Glib::RefPtr<Gtk::EventControllerKey> keys_;
    FindStatus status_;
    unsigned searches_ = 0;  // searches asked for; an answer to an older one is stale
    sigc::signal<void()> closed_;
    sigc::connection mode_;
};
