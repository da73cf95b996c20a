#include "TextFold.h"

#include <glib.h>

#include "platform/Utf8Text.h"

namespace {
constexpr char32_t CombiningBreve = 0x0306;

// Scripts compared as they stand: Hangul jamo and syllables, CJK, kana (whose voicing marks
// make other words), and everything beyond the basic plane.
bool asItStands(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
           c >= 0x20000;
}

bool isShortI(char32_t c) { return c == 0x0419 || c == 0x0439; }
bool isI(char32_t c) { return c == 0x0418 || c == 0x0438; }

std::size_t decompose(char32_t c, gunichar (&out)[G_UNICHAR_MAX_DECOMPOSITION_LENGTH])
{
    return g_unichar_fully_decompose(c, FALSE, out, G_UNICHAR_MAX_DECOMPOSITION_LENGTH);
}
}  // namespace

char32_t TextFold::base(char32_t c)
{
    // What a browser's find passes over or reads as a plain space or quote.
    if (c == 0x00AD || c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF) return 0;
    if (c == 0x00A0 || c == '\t' || c == '\r' || c == 0x2007 || c == 0x202F) return ' ';
    if (c == 0x2018 || c == 0x2019 || c == 0x201B || c == 0x2032) return '\'';
    if (c == 0x201C || c == 0x201D || c == 0x201F || c == 0x2033) return '"';
    if (asItStands(c)) return c;
    if (g_unichar_ismark(c)) return 0;
    if (isShortI(c)) return 0x0439;
    gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
    const char32_t first = decompose(c, parts) ? parts[0] : c;
    char32_t lower = g_unichar_tolower(first);
    if (lower == 0x03C2) lower = 0x03C3;  // final sigma
    return lower;
}

std::string TextFold::fold(std::string_view utf8, std::vector<Break>* breaks)
{
    std::string out;
    out.reserve(utf8.size());
    long long delta = 0;  // original - folded at the last break
    const auto mark = [&](std::size_t original) {
        if (!breaks || static_cast<long long>(original) - static_cast<long long>(out.size()) == delta) return;
        delta = static_cast<long long>(original) - static_cast<long long>(out.size());
        breaks->push_back({static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(original)});
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const Utf8Text::Character ch = Utf8Text::decode(utf8, at);
        char32_t c = ch.fault == Utf8Text::Fault::None ? ch.codePoint : 0xFFFD;
        at += ch.length;
        // "и" written with a combining breve is "й".
        if (isI(c) && at + 1 < utf8.size()) {
            const Utf8Text::Character next = Utf8Text::decode(utf8, at);
            if (next.fault == Utf8Text::Fault::None && next.codePoint == CombiningBreve) {
                c = 0x0439;
                at += next.length;
            }
        }
        if (const char32_t folded = base(c)) {
            mark(start);
            Utf8Text::append(out, folded);
        }
    }
    mark(utf8.size());
    return out;
}

