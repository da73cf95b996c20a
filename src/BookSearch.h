#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TextIndex.h"

// The search of every document of the book, in the index made at build time: the reader's
// words are found in each document's text with case and diacritics ignored (TextFold), and
// each document that holds them is told with its title, how often, and where first, as a
// snippet of its text and as the document writes the words there, which the page's own find
// is then given so that it stops exactly there.
class BookSearch {
public:
    // The index's bytes must outlive the search. Throws TextIndex::Error for bytes that are no index.
    explicit BookSearch(std::string_view index);
    // The search of a packed index (TextIndex::pack), which it unpacks and keeps. Throws
    // TextIndex::Error for bytes that are no packed index or a damaged one.
    static std::shared_ptr<const BookSearch> unpack(std::string_view packed);

    struct Snippet {
        std::string before, match, after;  // "…" where the text was cut
    };
    struct Found {
        std::string document;  // the document's name, as the book's views load it
        std::string title;     // its title, or its name when it has none
        unsigned matches = 0;
        Snippet snippet;       // around its first match
        std::string spelling;  // its first match as the document writes it
    };

    // The documents that hold `words`, in the book's order; none for words of white space alone.
    std::vector<Found> search(std::string_view words) const;
    std::size_t documents() const { return index_.documents.size(); }

    // The snippet around text[begin, end): the rest of its line, cut to about `around`
    // characters on each side at a space where there is one.
    static Snippet snippet(std::string_view text, std::size_t begin, std::size_t end, std::size_t around = 40);

private:
    TextIndex::Contents index_;
};
