#pragma once
// A small, forgiving scanner for the start and end tags of an HTML document.
// It is enough to check and rewrite the book's own documents; it is no HTML parser.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HtmlTagScanner {
public:
    struct Tag {
        std::string name;   // lower case, without "/"
        bool closing = false;
        // Attribute names in lower case; values as written (quotes removed, references kept).
        std::vector<std::pair<std::string, std::string>> attributes;
        std::size_t begin = 0;  // offset of "<"
        std::size_t end = 0;    // offset just past ">"

        std::optional<std::string> attribute(std::string_view lowerName) const;
        bool has(std::string_view lowerName) const { return attribute(lowerName).has_value(); }
    };

    // Tags in document order. Comments, declarations and server-page blocks are skipped;
    // the contents of style and script elements are not searched for tags.
    static std::vector<Tag> scan(std::string_view html);

    // Decodes numeric character references and the common named ones into UTF-8;
    // everything else is copied unchanged.
    static std::string decodeReferences(std::string_view text);

    static std::string lower(std::string_view text);
    static std::string trim(std::string_view text);
};
