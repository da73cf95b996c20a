/*
 * Reads and writes UTF-8 by bit operations. decode() picks the length, payload bits and smallest
 * allowed value from the lead byte, gathers the continuation bytes, then checks the result;
 * isValid() steps through a text by the lengths it returns, and append() does the reverse.
 */
#include "platform/Utf8Text.h"

namespace Utf8Text {

Character decode(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, Fault::None};
    std::size_t length;
    char32_t value, least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return {lead, 1, Fault::BadLead};
    }
    // Checked before the loop, which then reads text[at + k] within bounds; the subtraction cannot
    // wrap while at < text.size().
    if (text.size() - at < length) return {value, 1, Fault::Truncated};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return {value, 1, Fault::NotContinuation};
        // For E2 82 AC the value goes from 0x2 to 0x82, then to 0x20AC.
        value = value << 6 | (next & 0x3F);
    }
    // E0 80 80 gives 0, below the 0x800 at which three bytes start.
    if (value < least) return {value, length, Fault::Overlong};
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return {value, length, Fault::NotACharacter};
    return {value, length, Fault::None};
}

bool isValid(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const Character c = decode(text, i);
        if (c.fault != Fault::None) return false;
        i += c.length;
    }
    return true;
}

}  // namespace Utf8Text

// Range checks are left to the caller. 0xE9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29
// give C3 A9.
void Utf8Text::append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
