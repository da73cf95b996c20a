/*
 * Parses the stored order into a list of names for each document, then answers by position in that
 * list. next and previous both locate the shown document through find, which accepts any of its
 * names, and return the neighbour's first name.
 */
#include "ReadingOrder.h"

#include "platform/AsciiText.h"

ReadingOrder::ReadingOrder(std::string_view stored)
{
    std::size_t start = 0;
    while (start < stored.size()) {
        const auto end = std::min(stored.find('\n', start), stored.size());
        const auto line = stored.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        std::vector<std::string> names;
        std::size_t at = 0;
        while (at <= line.size()) {
            // The last field ends at the line's end, which puts at past it and stops the loop.
            // Empty fields between tabs are dropped.
            const auto tab = std::min(line.find('\t', at), line.size());
            if (tab > at) names.emplace_back(line.substr(at, tab - at));
            at = tab + 1;
        }
        if (!names.empty()) documents_.push_back(std::move(names));
    }
}

// Gives -1 when nothing matches. The retry with ".html" runs at most once, as the longer name has
// a dot.
int ReadingOrder::find(std::string_view shown) const
{
    for (std::size_t i = 0; i < documents_.size(); ++i)
        for (const auto& name : documents_[i])
            if (AsciiText::equalIgnoringCase(name, shown)) return static_cast<int>(i);
    // "chapter2" finds chapter2.html, as it does in the book's links.
    if (!shown.empty() && shown.find('.', shown.rfind('/') + 1) == std::string_view::npos)
        return find(std::string(shown) + ".html");
    return -1;
}

std::optional<std::string> ReadingOrder::next(std::string_view shown) const
{
    const int at = find(shown);
    if (at < 0 || at + 1 >= static_cast<int>(documents_.size())) return std::nullopt;
    return documents_[at + 1].front();
}

std::optional<std::string> ReadingOrder::previous(std::string_view shown) const
{
    const int at = find(shown);
    // Covers both an unknown document (-1) and the first one (0).
    if (at <= 0) return std::nullopt;
    return documents_[at - 1].front();
}
