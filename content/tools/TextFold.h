#pragma once
// How the book's search compares text, the same at build time (the index) and at run time (the
// reader's words): case and diacritics ignored, as a reader's find in a browser does, in any
// script. "Ё" and "ё" are found as "е", "ά" as "α", "ς" as "σ", "É" as "e"; "й" stays a letter
// of its own, as it is in Russian (and in the collation a browser's find uses); Chinese,
// Japanese and Korean text is compared as it stands (a kana's voicing mark counts).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TextFold {

// The letter `c` is found by, or 0 for a character that only marks the one before it (a
// combining accent) or that the page's find passes over (a soft hyphen).
char32_t base(char32_t c);

// Where the folded text and the text it was folded from part: from `folded` on, an offset of the
// folded text lies `original - folded` bytes further in the original, until the next break.
struct Break {
    std::uint32_t folded, original;
};

// The whole text folded character by character, as UTF-8; invalid bytes count as U+FFFD. With
// `breaks`, each place where the two texts' offsets start to differ by another amount (and the
// end) is added to it, so that a match in the folded text is found again in the original.
std::string fold(std::string_view utf8, std::vector<Break>* breaks = nullptr);

}  // namespace TextFold
