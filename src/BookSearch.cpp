#include "BookSearch.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "TextFold.h"

namespace {
// The reader's folded words, found by their rarest byte in the book: the first byte of a
// Cyrillic or Greek letter is one of a few, which a search that starts from the first byte
// would stop at all the time.
class Needle {
public:
    Needle(std::string needle, const std::array<std::uint32_t, 256>& byteCounts) : needle_(std::move(needle))
    {
        for (std::size_t i = 1; i < needle_.size(); ++i)
            if (byteCounts[static_cast<unsigned char>(needle_[i])] <
                byteCounts[static_cast<unsigned char>(needle_[rarest_])])
                rarest_ = i;
    }
    std::size_t size() const { return needle_.size(); }
    std::size_t in(std::string_view text, std::size_t from) const
    {
        const char key = needle_[rarest_];
        while (from + needle_.size() <= text.size()) {
            const void* hit = std::memchr(text.data() + from + rarest_, key, text.size() - needle_.size() + 1 - from);
            if (!hit) break;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) - rarest_;
            if (std::memcmp(text.data() + at, needle_.data(), needle_.size()) == 0) return at;
            from = at + 1;
        }
        return std::string_view::npos;
    }

private:
    std::string needle_;
    std::size_t rarest_ = 0;  // the byte of the needle the search looks for
};

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The reader's words with their white space as the text has it: single spaces, none at the ends.
std::string normalised(std::string_view words)
{
    std::string out;
    bool space = false;
    for (char c : words) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// `from` moved back (or on) by up to `count` characters, not past `limit`.
std::size_t stepBack(std::string_view text, std::size_t from, std::size_t limit, std::size_t count)
{
    while (count && from > limit) {
        --from;
        while (from > limit && isContinuation(text[from])) --from;
        --count;
    }
    return from;
}
std::size_t stepOn(std::string_view text, std::size_t from, std::size_t limit, std::size_t count)
{
    while (count && from < limit) {
        ++from;
        while (from < limit && isContinuation(text[from])) ++from;
        --count;
    }
    return from;
}
}  // namespace

BookSearch::BookSearch(std::string_view index) : index_(TextIndex::read(index)) {}

std::shared_ptr<const BookSearch> BookSearch::unpack(std::string_view packed)
{
    // The unpacked bytes live beside the search that points into them, and as long.
    struct Unpacked {
        explicit Unpacked(std::string_view packed) : bytes(TextIndex::unpack(packed)), search(bytes) {}
        const std::string bytes;
        const BookSearch search;
    };
    const auto unpacked = std::make_shared<const Unpacked>(packed);
    return {unpacked, &unpacked->search};
}

std::vector<BookSearch::Found> BookSearch::search(std::string_view words) const
{
    std::vector<Found> found;
    std::string folded = TextFold::fold(normalised(words));
    if (folded.empty()) return found;
    const Needle needle(std::move(folded), index_.byteCounts);
    for (const TextIndex::Entry& entry : index_.documents) {
        std::size_t at = needle.in(entry.folded, 0);
        if (at == std::string_view::npos) continue;
        Found document;
        document.document = entry.name;
        document.title = entry.title.empty() ? std::string(entry.name) : std::string(entry.title);
        const std::size_t begin = entry.original(at), end = entry.original(at + needle.size());
        document.spelling = entry.text.substr(begin, end - begin);
        document.snippet = snippet(entry.text, begin, end);
        // Matches do not overlap, as the page's find counts them.
        for (; at != std::string_view::npos; at = needle.in(entry.folded, at + needle.size())) ++document.matches;
        found.push_back(std::move(document));
    }
    return found;
}

BookSearch::Snippet BookSearch::snippet(std::string_view text, std::size_t begin, std::size_t end, std::size_t around)
{
    const std::size_t newline = begin ? text.rfind('\n', begin - 1) : std::string_view::npos;
    const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    const std::size_t lineEnd = std::min(text.find('\n', end), text.size());
    std::size_t from = stepBack(text, begin, lineStart, around);
    std::size_t to = stepOn(text, end, lineEnd, around);
    // Cut at a space, so that no word is shown in part.
    if (from > lineStart) {
        const std::size_t space = text.find(' ', from);
        if (space != std::string_view::npos && space < begin) from = space + 1;
    }
    if (to < lineEnd) {
        const std::size_t space = text.rfind(' ', to);
        if (space != std::string_view::npos && space >= end) to = space;
    }
    Snippet snippet;
    snippet.before = (from > lineStart ? "…" : "") + std::string(text.substr(from, begin - from));
    snippet.match = text.substr(begin, end - begin);
    snippet.after = std::string(text.substr(end, to - end)) + (to < lineEnd ? "…" : "");
    return snippet;
}
