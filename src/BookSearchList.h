#pragma once
#include <string>
#include <vector>

#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include "BookSearch.h"

// The find bar's list of the documents a search of the whole book found: a row for each, with
// its title and count and a snippet around its first match (the match in bold). A screen reader
// meets a list of named items. The entry keeps the keyboard: Down and Up move the selection,
// which is told to the reader; a click or Return on a row chooses it.
class BookSearchList : public Gtk::ScrolledWindow {
public:
    BookSearchList();

    void show(const std::vector<BookSearch::Found>& found);
    int size() const { return static_cast<int>(rows_.size()); }
    int selected() const;
    // Selects the row `step` rows on (back for a negative step), kept within the list; the
    // first when none is selected. Returns the selected row's name, for the reader.
    std::string move(int step);
    // What a screen reader says for the row: title, count and snippet.
    std::string name(int row) const;

    // A row chosen by a click, or by Return on it.
    sigc::signal<void(int)>& signal_chosen() { return chosen_; }

private:
    void select(int row);

    Gtk::ListBox list_;
    std::vector<Gtk::ListBoxRow*> rows_;  // owned by list_
    std::vector<std::string> names_;
    sigc::signal<void(int)> chosen_;
};
