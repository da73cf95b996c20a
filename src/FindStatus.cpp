/*
 * Holds the state of one find and words it for display. A search first clears the previous answer,
 * then found or foundInBook records the counts, and next and previous move the current match
 * within them. The text is derived from these fields on every call.
 */
#include "FindStatus.h"

namespace {
// The Russian noun's form for the number: 1 совпадение, 2 совпадения, 5 совпадений.
const char* form(unsigned n, const char* one, const char* few, const char* many)
{
    if (n % 10 == 1 && n % 100 != 11) return one;
    // 12 to 14 take the last form in spite of their final digit: 12 совпадений, but 22 совпадения.
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return few;
    return many;
}
}  // namespace

void FindStatus::searching(bool emptyText)
{
    empty_ = emptyText;
    answered_ = false;
    matches_ = current_ = documents_ = 0;
}

void FindStatus::foundInBook(unsigned matches, unsigned documents)
{
    answered_ = true;
    matches_ = empty_ ? 0 : matches;
    documents_ = matches_ ? documents : 0;
    current_ = 0;
}

void FindStatus::found(unsigned matches)
{
    documents_ = 0;
    answered_ = true;
    matches_ = empty_ ? 0 : matches;
    current_ = matches_ ? 1 : 0;
}

void FindStatus::next()
{
    // With 5 matches, 4 becomes 4 % 5 + 1 = 5, and 5 becomes 5 % 5 + 1 = 1.
    if (matches_) current_ = current_ % matches_ + 1;
}

void FindStatus::previous()
{
    if (matches_) current_ = current_ > 1 ? current_ - 1 : matches_;
}

std::string FindStatus::text() const
{
    if (empty_ || !answered_) return "";
    if (!matches_) return "Не найдено";
    // Nonzero only after a book search with matches, so it selects the wording.
    if (documents_)
        return matchesText(matches_) + " в " +
               std::to_string(documents_) + " " + form(documents_, "документе", "документах", "документах");
    return std::to_string(current_) + " из " + std::to_string(matches_);
}

std::string FindStatus::matchesText(unsigned matches)
{
    return std::to_string(matches) + " " + form(matches, "совпадение", "совпадения", "совпадений");
}
