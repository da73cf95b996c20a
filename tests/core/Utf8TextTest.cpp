// The one strict reading of UTF-8 behind the addresses, the mail links and the book's tools.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8Text.h"

namespace {
using Utf8Text::Fault;
using namespace std::string_literals;

TEST(Utf8Text, DecodesEachCharacterOrNamesItsFault)
{
    struct Case {
        std::string bytes;
        Fault fault;
        char32_t codePoint;  // checked where the fault is None, Overlong or NotACharacter
        std::size_t length;
    };
    const Case cases[] = {
        {"A", Fault::None, 'A', 1},
        {"\0"s, Fault::None, 0, 1},
        {"\x7F", Fault::None, 0x7F, 1},
        // The shortest and longest of each length.
        {"\xC2\x80", Fault::None, 0x80, 2},
        {"\xDF\xBF", Fault::None, 0x7FF, 2},
        {"\xE0\xA0\x80", Fault::None, 0x800, 3},
        {"\xEF\xBF\xBF", Fault::None, 0xFFFF, 3},
        {"\xF0\x90\x80\x80", Fault::None, 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", Fault::None, 0x10FFFF, 4},
        {"М", Fault::None, 0x41C, 2},
        {"—", Fault::None, 0x2014, 3},
        // Around the surrogates.
        {"\xED\x9F\xBF", Fault::None, 0xD7FF, 3},
        {"\xED\xA0\x80", Fault::NotACharacter, 0xD800, 3},
        {"\xED\xBF\xBF", Fault::NotACharacter, 0xDFFF, 3},
        {"\xEE\x80\x80", Fault::None, 0xE000, 3},
        // Past U+10FFFF.
        {"\xF4\x90\x80\x80", Fault::NotACharacter, 0x110000, 4},
        {"\xF5\x80\x80\x80", Fault::BadLead, 0, 1},
        {"\xFF", Fault::BadLead, 0, 1},
        // Overlong forms: "/" in two, three and four bytes, and the largest overlong of each.
        {"\xC0\xAF", Fault::BadLead, 0, 1},
        {"\xC1\xBF", Fault::BadLead, 0, 1},
        {"\xE0\x80\xAF", Fault::Overlong, 0x2F, 3},
        {"\xE0\x9F\xBF", Fault::Overlong, 0x7FF, 3},
        {"\xF0\x80\x80\xAF", Fault::Overlong, 0x2F, 4},
        {"\xF0\x8F\xBF\xBF", Fault::Overlong, 0xFFFF, 4},
        // Stray continuation bytes.
        {"\x80", Fault::BadLead, 0, 1},
        {"\xBF", Fault::BadLead, 0, 1},
        // Cut off by the end of the text, or by a byte that continues nothing.
        {"\xC3", Fault::Truncated, 0, 1},
        {"\xE2\x80", Fault::Truncated, 0, 1},
        {"\xF0\x9F\x98", Fault::Truncated, 0, 1},
        {"\xC3(", Fault::NotContinuation, 0, 1},
        {"\xE2\x80(", Fault::NotContinuation, 0, 1},
        {"\xF0\x9F\x98(", Fault::NotContinuation, 0, 1},
        {"\xE2\xC3\xA9", Fault::NotContinuation, 0, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (unsigned char b : c.bytes) shown += std::to_string(b) + " ";
        SCOPED_TRACE(shown);
        const Utf8Text::Character character = Utf8Text::decode(c.bytes, 0);
        EXPECT_EQ(character.fault, c.fault);
        EXPECT_EQ(character.length, c.length);
        if (c.fault == Fault::None || c.fault == Fault::Overlong || c.fault == Fault::NotACharacter) {
            EXPECT_EQ(character.codePoint, c.codePoint);
        }
        EXPECT_EQ(Utf8Text::isValid(c.bytes), c.fault == Fault::None);
        // The same inside a text: what follows does not change the reading, what precedes
        // is read on its own.
        const Utf8Text::Character inside = Utf8Text::decode("ab" + c.bytes + "z", 2);
        if (c.fault != Fault::Truncated) {
            EXPECT_EQ(inside.fault, c.fault);
            EXPECT_EQ(inside.length, c.length);
        }
        EXPECT_EQ(Utf8Text::isValid("ab" + c.bytes + "z"), c.fault == Fault::None);
    }
}

TEST(Utf8Text, AWholeTextIsValidOnlyWhenEveryCharacterIs)
{
    EXPECT_TRUE(Utf8Text::isValid(""));
    EXPECT_TRUE(Utf8Text::isValid("Размещение рекламы — «в книге»…"));
    EXPECT_TRUE(Utf8Text::isValid("\U0001F600\u00e9\u20ac"));
    EXPECT_FALSE(Utf8Text::isValid("Размещение\xD0"));  // cut at the end
    EXPECT_FALSE(Utf8Text::isValid("\xD0\xA0\xD0"));    // the last one cut
    EXPECT_FALSE(Utf8Text::isValid("windows-1251 \xCC\xE8\xF0"));
}
}  // namespace
