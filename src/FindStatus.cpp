#include "FindStatus.h"

void FindStatus::searching(bool emptyText)
{
    empty_ = emptyText;
    answered_ = false;
    matches_ = current_ = 0;
}

void FindStatus::found(unsigned matches)
{
    answered_ = true;
    matches_ = empty_ ? 0 : matches;
    current_ = matches_ ? 1 : 0;
}

void FindStatus::next()
{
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
    return std::to_string(current_) + " из " + std::to_string(matches_);
}
