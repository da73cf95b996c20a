#pragma once
#include <string>

// Where a find in the page stands and what the find bar says about it: "3 из 12" while
// matches are shown, "Не найдено" when there are none, nothing before the first answer or for
// an empty text. The engine reports only how many matches there are; which one is selected
// is followed here: the first after a new search, then one on or back, round the ends.
// A search of the whole book says how many matches in how many documents
// ("12 совпадений в 3 документах").
class FindStatus {
public:
    // A new text was searched for; its answer is still to come.
    void searching(bool emptyText);
    // The answer to the last search: how many matches the page holds.
    void found(unsigned matches);
    // The answer to a search of the whole book.
    void foundInBook(unsigned matches, unsigned documents);
    void next();
    void previous();

    bool notFound() const { return answered_ && matches_ == 0 && !empty_; }
    unsigned matches() const { return matches_; }
    unsigned current() const { return current_; }  // 1-based; 0: none
    std::string text() const;
    // "1 совпадение", "3 совпадения", "12 совпадений".
    static std::string matchesText(unsigned matches);

private:
    bool empty_ = true, answered_ = false;
    unsigned matches_ = 0, current_ = 0;
    unsigned documents_ = 0;  // in a search of the whole book; 0 for a find in the page
};
