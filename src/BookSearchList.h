#pragma once
#include <string>
#include <vector>

#include <gtkmm/listbox.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/scrolledwindow.h>

#include "BookSearch.h"

// The find bar's list of the documents a search of the whole book found: a row for each, with
// its title and count and a snippet around its first match (the match in bold). A screen reader
// meets a list of named items. The entry keeps the keyboard: Down and Up move the selection,
// which is told to the reader; a click or Return on a row chooses it. Rows are made a page at
// a time, the next page as the selection or the scrolling reaches the end of those made, so
// that the list of a long book's every document does not hold the next frame.
class BookSearchList : public Gtk::ScrolledWindow {
public:
    BookSearchList();
    ~BookSearchList() override;

    void show(const std::vector<BookSearch::Found>& found);
    int size() const { return static_cast<int>(found_.size()); }
    // Rows made so far.
    int made() const { return static_cast<int>(rows_.size()); }
    int selected() const;
    // Selects the row `step` rows on (back for a negative step), kept within the list; the
    // first when none is selected. Returns the selected row's name, for the reader.
    std::string move(int step);
    // What a screen reader says for the row: title, count and snippet.
    std::string name(int row) const;
    // The row's widget once it is made, else null (for the tests).
    Gtk::Widget* row(int index) const;

    // A row chosen by a click, or by Return on it.
    sigc::signal<void(int)>& signal_chosen() { return chosen_; }

    // The rows made at a time.
    static constexpr std::size_t RowsAtOnce = 20;

private:
    void select(int row);
    void addRows(std::size_t count);

    Gtk::ListBox list_;
    std::vector<Gtk::ListBoxRow*> rows_;  // owned by list_
    std::vector<std::string> names_;
    std::vector<BookSearch::Found> found_;  // the documents listed, with rows or still to get one
    sigc::connection scrolled_;
    sigc::signal<void(int)> chosen_;
};
