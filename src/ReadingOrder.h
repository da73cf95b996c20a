#pragma once
// The book's reading order at run time, from its data/order (written by make-book order): the
// document after and before the one on show, for Ctrl+Page Down and Ctrl+Page Up.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ReadingOrder {
public:
    // `stored` is data/order: a document a line, the start document as "P0", a tab and its path.
    explicit ReadingOrder(std::string_view stored = {});

    bool empty() const { return documents_.empty(); }
    // The name to load for the document after (before) `shown` (its path in the book, or P0);
    // nothing at the order's end, or when `shown` is none of its documents. Names match as the
    // res handler matches them: without regard to ASCII case, a bare name with its ".html".
    std::optional<std::string> next(std::string_view shown) const;
    std::optional<std::string> previous(std::string_view shown) const;
    bool contains(std::string_view shown) const { return find(shown) >= 0; }

private:
    int find(std::string_view shown) const;
    std::vector<std::vector<std::string>> documents_;  // each one's names: the name to load first
};
