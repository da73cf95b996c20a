#pragma once
// The book's description, book.ini: the window's texts that belong to the book or its
// publisher, read at build time and written into a header the layout includes.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BookDescription {
public:
    // One text of the window a book must give.
    struct Text {
        const char* group;
        const char* key;
        const char* macro;    // its name in the generated header
        const char* element;  // the layout element that shows it, or nullptr (title bar, hints)
        enum class Kind { Line, Lines, Path } kind = Kind::Line;
    };
    static const std::vector<Text>& texts();

    // What is wrong, starting with "FILE:LINE: " (or "FILE: " when no line can be named).
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Reads and checks the description: valid UTF-8, a key file, every text present and
    // well formed. Throws Error for the first fault found.
    static BookDescription load(const std::string& path);
    static BookDescription parse(std::string_view data, const std::string& path);

    const std::string& value(const Text& text) const;
    // Where a text was written, as "FILE:LINE".
    std::string place(const Text& text) const;
    // The text of the layout element of that name, with its place; nullptr when none.
    const Text* textOf(std::string_view element) const;

    // The generated header: each text as a #define of a C string literal.
    std::string header() const;
    static std::string cLiteral(std::string_view text);

private:
    std::string path_;
    std::map<std::pair<std::string, std::string>, std::pair<std::string, int>> values_;  // value, line
};
