#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8, byte by byte and whatever the locale says: the one reading of the book's
// documents, its addresses and the mail links of its pages.
namespace Utf8Text {

enum class Fault {
    None,
    BadLead,          // a byte that cannot start a character (a stray continuation, 0xC0, 0xC1, 0xF5..0xFF)
    Truncated,        // the text ends before the character does
    NotContinuation,  // a byte inside the character that is no continuation byte
    Overlong,         // more bytes than the code point needs
    NotACharacter,    // a surrogate (U+D800..U+DFFF) or past U+10FFFF
};

struct Character {
    char32_t codePoint = 0;  // as far as it was read; the whole value for Overlong and NotACharacter
    std::size_t length = 1;  // bytes taken by the character; 1 for BadLead, Truncated, NotContinuation
    Fault fault = Fault::None;
};

// The character that starts at text[at] (at < text.size()).
Character decode(std::string_view text, std::size_t at);

// Every byte belongs to a well-formed character.
bool isValid(std::string_view text);

// Appends the code point `c` to `out` as UTF-8.
void append(std::string& out, char32_t c);

}  // namespace Utf8Text
