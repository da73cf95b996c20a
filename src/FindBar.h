#pragma once
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>
#include <gtkmm/searchbar.h>
#include <gtkmm/searchentry.h>

#include "BookSearch.h"
#include "BookSearchIndex.h"
#include "BookSearchList.h"
#include "FindStatus.h"
#include "platform/Browser.h"

// The find bar at the top of the browser area: a search entry that finds in the page on show
// as the reader types (case ignored, every match highlighted), Enter and Shift+Enter (or the
// arrows beside it) for the next and previous match, the count of matches, and "Не найдено"
// when there is none. Closing it (Escape) ends the find and leaves the page where it is.
// In its second mode it searches every document of the book (BookSearch) and lists those
// that hold the text; choosing one opens it with its first match found, and the bar then
// finds in that page.
class FindBar : public Gtk::SearchBar {
public:
    enum class Mode { Page, Book };

    // The book's search index is the one the executable carries (data/index); a book without
    // one finds nothing in its second mode.
    explicit FindBar(Browser& browser);
    // With another packed index, whose bytes must outlive the bar.
    FindBar(Browser& browser, std::string_view packedIndex);
    ~FindBar() override;

    // Shows the bar with the focus in its entry and the entry's text selected, in the mode.
    void open(Mode mode = Mode::Page);
    void close();
    bool isOpen() const { return get_search_mode(); }
    Mode mode() const { return mode_; }
    // The next (previous) match in the page, or the next (previous) document in the list.
    void next();
    void previous();
    // Opens the document of the list's row (0 the first).
    void choose(int row);
    // Has the book's index unpacked in the background (once), so that it is ready for the
    // first search of the whole book; one typed before waits for it. Opening the bar in its
    // second mode asks for it too.
    void prepareBook() { index_.prepare(); }
    const BookSearchIndex& bookIndex() const { return index_; }

    // Told when the bar has closed, so that the focus can go back to the page.
    sigc::signal<void()>& signal_closed() { return closed_; }
    // Told the name of a document chosen from the list, for the window to open it; the bar
    // then finds the match in the page that loads.
    sigc::signal<void(const std::string&)>& signal_document_chosen() { return chosen_; }
    const FindStatus& status() const { return status_; }
    // The text the bar last searched for (the entry's waits for a pause in the typing).
    const std::string& searched() const { return searched_; }
    Gtk::SearchEntry& entry() { return entry_; }
    BookSearchList& results() { return results_; }

private:
    void search();
    void answer(unsigned matches);
    void showStatus();
    void setMode(Mode mode);
    void searchBook(const std::string& text);

    Browser& browser_;
    BookSearchIndex index_;  // unpacked in the background; its search is none until then, or without one
    Mode mode_ = Mode::Page;
    Gtk::Box column_{Gtk::Orientation::VERTICAL, 6};
    Gtk::Box box_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::SearchEntry entry_;
    Gtk::Label count_;
    Gtk::Button previous_, next_, close_;
    BookSearchList results_;
    Glib::RefPtr<Gtk::EventControllerKey> keys_;
    FindStatus status_;
    unsigned searches_ = 0;                 // searches asked for; an answer to an older one is stale
    std::vector<BookSearch::Found> found_;  // the list's documents
    std::string searched_;                  // the text last searched, in this mode
    bool adopting_ = false;                 // the entry takes the chosen document's spelling
    sigc::signal<void()> closed_;
    sigc::signal<void(const std::string&)> chosen_;
    sigc::connection mode_changed_;
};
