/*
 * Reads HTML in one forward pass into a flat list of tags with byte offsets, building no tree and
 * checking no nesting. The scan moves from one "<" to the next, jumps over comments, declarations
 * and server blocks, and after a style or script start tag goes straight to its end tag. Attribute
 * values stay as written, so a caller that needs the real text passes them through the reference
 * decoder itself. Nothing is kept between calls, and markup left open runs to the end of the text
 * instead of failing.
 */
#include "HtmlTagScanner.h"

#include <cctype>

#include "platform/Utf8Text.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }


// Finds `needle` at or after `from`, ignoring ASCII case.
std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
    if (needle.size() > hay.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() &&
               std::tolower(static_cast<unsigned char>(hay[i + k])) ==
                   std::tolower(static_cast<unsigned char>(needle[k])))
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

// The first attribute of a name wins when it is written twice. One without a value, as in "<a
// download>", gives an empty string; nullopt means it is absent.
std::optional<std::string> HtmlTagScanner::Tag::attribute(std::string_view lowerName) const {
    for (const auto& [name, value] : attributes)
        if (name == lowerName) return value;
    return std::nullopt;
}

std::string HtmlTagScanner::lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string HtmlTagScanner::trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::vector<HtmlTagScanner::Tag> HtmlTagScanner::scan(std::string_view html) {
    std::vector<Tag> tags;
    const std::size_t n = html.size();
    std::size_t i = 0;
    while (i < n) {
        if (html[i] != '<') {
            ++i;
            continue;
        }
        // Without a terminator the position goes to the end of the text, which ends the scan with
        // the tags found so far.
        auto skipPast = [&](std::string_view terminator) {
            std::size_t at = html.find(terminator, i);
            i = at == std::string_view::npos ? n : at + terminator.size();
        };
        // Tested before the "<!" case below, because a comment may contain ">" and ends only at
        // "-->".
        if (html.substr(i, 4) == "<!--") { skipPast("-->"); continue; }
        if (html.substr(i, 2) == "<%") { skipPast("%>"); continue; }
        if (i + 1 < n && (html[i + 1] == '!' || html[i + 1] == '?')) { skipPast(">"); continue; }

        Tag tag;
        tag.begin = i;
        std::size_t p = i + 1;
        if (p < n && html[p] == '/') {
            tag.closing = true;
            ++p;
        }
        if (p >= n || !isAlpha(html[p])) {  // a lone "<" in text
            ++i;
            continue;
        }
        std::size_t nameStart = p;
        while (p < n && !isSpace(html[p]) && html[p] != '>' && html[p] != '/') ++p;
        tag.name = lower(html.substr(nameStart, p - nameStart));

        while (p < n && html[p] != '>') {
            if (isSpace(html[p]) || html[p] == '/') { ++p; continue; }
            std::size_t attrStart = p;
            while (p < n && !isSpace(html[p]) && html[p] != '>' && html[p] != '=' && html[p] != '/') ++p;
            std::string attrName = lower(html.substr(attrStart, p - attrStart));
            std::string value;
            // Looks ahead with q while p stays behind the name. In "<input disabled name=x>" no
            // "=" follows the blank, so p does not move and "name" is read next as an attribute of
            // its own.
            std::size_t q = p;
            while (q < n && isSpace(html[q])) ++q;
            if (q < n && html[q] == '=') {
                ++q;
                while (q < n && isSpace(html[q])) ++q;
                if (q < n && (html[q] == '"' || html[q] == '\'')) {
                    char quote = html[q++];
                    std::size_t close = html.find(quote, q);
                    if (close == std::string_view::npos) close = n;
                    value = std::string(html.substr(q, close - q));
                    p = close < n ? close + 1 : n;
                } else {
                    std::size_t vs = q;
                    while (q < n && !isSpace(html[q]) && html[q] != '>') ++q;
                    value = std::string(html.substr(vs, q - vs));
                    p = q;
                }
            }
            if (!attrName.empty()) tag.attributes.emplace_back(std::move(attrName), std::move(value));
        }
        tag.end = p < n ? p + 1 : n;
        i = tag.end;
        const bool rawText = !tag.closing && (tag.name == "style" || tag.name == "script");
        // Copied because the next line moves the tag, and its name with it, into the list.
        const std::string name = tag.name;
        tags.push_back(std::move(tag));
        if (rawText) {
            // Raw text runs to the matching end tag; the end tag itself is scanned as usual.
            std::size_t close = findNoCase(html, "</" + name, i);
            i = close == std::string_view::npos ? n : close;
        }
    }
    return tags;
}

std::string HtmlTagScanner::decodeReferences(std::string_view text) {
    static const std::pair<std::string_view, unsigned long> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
        {"mdash", 0x2014}, {"hellip", 0x2026}, {"laquo", 0xAB}, {"raquo", 0xBB}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            std::size_t semi = text.find(';', i);
            // Lets the largest code point through ("&#x10FFFF;" has its ";" at distance 9) and
            // bounds the sum below: at most 7 hexadecimal or 8 decimal digits fit, so cp cannot
            // overflow.
            if (semi != std::string_view::npos && semi - i <= 10) {
                std::string_view body = text.substr(i + 1, semi - i - 1);
                unsigned long cp = 0;
                bool ok = false;
                if (body.size() >= 2 && body[0] == '#') {
                    const bool hex = body[1] == 'x' || body[1] == 'X';
                    std::string_view digits = body.substr(hex ? 2 : 1);
                    ok = !digits.empty();
                    for (char c : digits) {
                        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                : hex && std::isxdigit(static_cast<unsigned char>(c))
                                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                    : -1;
                        if (d < 0) { ok = false; break; }
                        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
                    }
                    // Zero, surrogates and values past the end of Unicode are no characters to
                    // encode; such a reference stays in the text as written.
                    ok = ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
                } else {
                    for (const auto& [name, value] : named)
                        if (body == name) { cp = value; ok = true; }
                }
                if (ok) {
                    Utf8Text::append(out, static_cast<char32_t>(cp));
                    i = semi + 1;
                    continue;
                }
            }
        }
        // After a failed match only this one character is copied, so a reference further on is
        // still found: "&x&amp;" first tries "x&amp" as a name, copies "&" and "x", then decodes
        // the rest, giving "&x&".
        out += text[i++];
    }
    return out;
}
