#pragma once
// The book's search index, made at build time from the authored documents and read at run time
// from the executable's own bytes: per document its name, its title and its text as the page
// shows it (markup, scripts and styles gone, references decoded, white space as the page reads
// it, a line break between blocks), with the text folded for the search (TextFold) and the
// breaks that lead from a place in the folded text back to the text. The executable carries it
// packed (zlib), and the program unpacks it once before its first search.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TextFold.h"

class TextIndex {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Document {
        std::string name;   // as the book's views load it: "P0", or its path in the book
        std::string title;  // the <title>'s text; may be empty
        std::string text;
    };

    // The document's text as its page reads it; the title comes from <title>.
    static Document fromHtml(std::string name, std::string_view html);

    // The index of the documents, in their order.
    static std::string write(const std::vector<Document>& documents);

    // One document of an index, read in place: the views point into the index's bytes.
    class Entry {
    public:
        std::string_view name, title, text, folded;
        // Where the folded text's offset `at` is in the text.
        std::size_t original(std::size_t at) const;

    private:
        friend class TextIndex;
        std::string_view breaks_;  // TextFold::Break, little-endian, by their folded offsets
    };

    struct Contents {
        std::vector<Entry> documents;
        // How often each byte occurs in the folded texts, so that a search can look for the
        // rarest byte of its words first.
        std::array<std::uint32_t, 256> byteCounts{};
    };
    // Throws Error when the bytes are no index.
    static Contents read(std::string_view bytes);

    // The index as the executable carries it, compressed with zlib at `level` (0–9), and back;
    // unpack throws Error for bytes that are no packed index, or one that is damaged.
    static std::string pack(std::string_view index, int level = 9);
    static std::string unpack(std::string_view packed);

    // The text between tags with its references decoded: numeric ones (with HTML's reading of
    // 128–159 as windows-1252) and the named ones of HTML 4.
    static std::string decodeReferences(std::string_view text);
};
