/*
 * Ends a description with a full stop, depending on its last character, which is decoded backwards
 * from the end of the UTF-8 text.
 */
#include "ErrorText.h"

namespace {
// Code point of the last UTF-8 character; bytes that are not UTF-8 count as themselves.
char32_t lastCodePoint(std::string_view text)
{
    // The text must not be empty, or this wraps round; forErrorBox checks that first.
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4) --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = text.size() - start;
    if (lead < 0x80 || length == 1) return static_cast<unsigned char>(text.back());
    // For the bytes D0 B0 length is 2: 0xD0 & 0x1F gives 0x10, and the loop makes it 0x430.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = start + 1; i < text.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return code;
}
}  // namespace

std::string ErrorText::forErrorBox(std::string_view description)
{
    std::string text(description);
    if (!text.empty() && lastCodePoint(text) > U'.') text += '.';
    return text;
}
