#pragma once
// The book's contents, made at build time and embedded as data/contents: a list of the book's
// documents and their headings, or the sections of its navigation document (an EPUB 3 nav or an
// EPUB 2 toc.ncx), each naming where it leads. Plain C++: the window reads the same data back.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class BookContents {
public:
    struct Entry {
        int depth = 0;         // 0 for a document (or a top section), 1 and more for what lies within it
        std::string title;     // one line, as the list shows it
        std::string document;  // the document's run-time name: "P0" for the start document, else its path
        std::string fragment;  // the id to go to within it, or empty
        int heading = -1;      // else the n-th h1, h2 or h3 of the document (from 0) to go to; -1: its top
        bool operator==(const Entry&) const = default;
    };
    struct Document {
        std::string path;  // in the book's folder, '/' separators
        std::string html;  // UTF-8
    };
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Each document's title and its h1-h3: the start document first, then those of the book's
    // reading order (paths, when it has one), then the others in the order the reader meets
    // their first links (from those on), then the rest by path. A heading with an id is reached
    // by it, one without by its place among the document's headings.
    static std::vector<Entry> fromDocuments(const std::vector<Document>& documents, std::string_view start,
                                            const std::vector<std::string>& readingOrder = {});

    // The sections of a navigation document at `path` in the folder: an EPUB 3 navigation
    // document (its nav of epub:type "toc", else its first nav) or an EPUB 2 NCX (its navMap).
    // Links are relative to the navigation document. Throws Error for a link to no document of
    // the book, or a document with no sections.
    static std::vector<Entry> fromNavigation(std::string_view path, std::string_view text,
                                             const std::vector<Document>& documents, std::string_view start);

    // The embedded form: one entry a line, its fields separated by tabs. `read` skips lines it
    // cannot read.
    static std::string write(const std::vector<Entry>& entries);
    static std::vector<Entry> read(std::string_view data);

    // The name the window loads a document by: "P0" for the start document, else its path.
    static std::string runtimeName(std::string_view path, std::string_view start);
};
