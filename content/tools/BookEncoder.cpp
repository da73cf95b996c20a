/*
 * Turns the UTF-8 or otherwise encoded HTML of a book into the bytes that are stored, either
 * re-encoded or kept as written once the declared encoding is proved true. Re-encoding walks the
 * text character by character, writes each one in a form the target charset can carry, then
 * rewrites the meta charset to match and fills in the site host and contact address. The
 * as-written path only decodes as a check and returns the original bytes, filled in the same way
 * unless they are UTF-16. An advert tries windows-1251 first and falls back to the as-written
 * path. Faults in a document are thrown as Error, with the place where one is known.
 */
#include "BookEncoder.h"

#include "HtmlTagScanner.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <array>
#include <regex>

#include <glib.h>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Unicode code points of the windows-1251 bytes 0x80..0xBF (0 where the byte is unassigned);
// 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char32_t, 64> kWindows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Line and column count from 1, in characters rather than bytes. Offset and length are set only
// once a character has decoded, so while a broken one is being reported they still describe the
// character before it; messages about faults use line and column alone.
struct Position {
    int line = 1;
    int column = 1;
    std::size_t offset = 0;  // of the character's first byte
    std::size_t length = 0;  // of its encoding
};

std::string where(const Position& pos) {
    return "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) + ": ";
}

std::string codePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Decodes `text` strictly as UTF-8 and hands every character with its position to `emit`.
template <typename Emit>
void forEachCodePoint(std::string_view text, Emit emit) {
    Position pos;
    // Skipping the mark moves the byte offset but not the column: the first real character is at
    // column 1, offset 3. Offsets therefore stay comparable with those of a tag scan over the same
    // unskipped text.
    std::size_t i = 0;
    // A byte-order mark at the very start says nothing about the document; drop it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < text.size()) {
        const Utf8Text::Character c = Utf8Text::decode(text, i);
        switch (c.fault) {
            case Utf8Text::Fault::None: break;
            case Utf8Text::Fault::BadLead: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(text[i]));
                throw BookEncoder::Error(where(pos) + "invalid UTF-8: byte " + buf + " cannot start a character");
            }
            case Utf8Text::Fault::Truncated:
                throw BookEncoder::Error(where(pos) + "invalid UTF-8: character cut off at the end of the file");
            case Utf8Text::Fault::NotContinuation:
                throw BookEncoder::Error(where(pos) + "invalid UTF-8: incomplete multi-byte character");
            case Utf8Text::Fault::Overlong:
                throw BookEncoder::Error(where(pos) + "invalid UTF-8: over-long encoding");
            case Utf8Text::Fault::NotACharacter:
                throw BookEncoder::Error(where(pos) + "invalid UTF-8: " + codePointName(c.codePoint) +
                                         " is not a character");
        }
        const char32_t cp = c.codePoint;
        pos.offset = i;
        pos.length = c.length;
        // The callback sees the position before it moves on, so a new line belongs to the line it
        // ends.
        emit(cp, pos);
        i += c.length;
        if (cp == '\n') {
            ++pos.line;
            pos.column = 1;
        } else {
            ++pos.column;
        }
    }
}

// The cast matters: isalnum is undefined for a negative char, which a byte above 0x7F is where
// char is signed.
bool hostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// The host goes into documents without any escaping, so it is limited here, before anything is
// stored. The first colon splits off the port: "a.example:8080" gives a name and four digits,
// while a second colon fails as a non-digit, and a bare trailing colon fails as an empty port.
void checkHost(const std::string& host) {
    // A host name with an optional port: nothing that could end an attribute or start markup.
    std::size_t colon = host.find(':');
    std::string name = host.substr(0, colon);
    bool ok = !name.empty() && name.front() != '.' && name.front() != '-';
    for (char c : name) ok = ok && hostCharacter(c);
    if (colon != std::string::npos) {
        std::string port = host.substr(colon + 1);
        ok = ok && !port.empty() && port.size() <= 5;
        for (char c : port) ok = ok && std::isdigit(static_cast<unsigned char>(c));
    }
    if (!ok) throw BookEncoder::Error("site host \"" + host + "\" is not a plain host name (letters, digits, '.', '-', optional :port)");
}

// Needs exactly one '@' with something on both sides. The part before it also allows '_', '%' and
// '+'; the part after it takes host characters only, so no port.
void checkContact(const std::string& address) {
    std::size_t at = address.find('@');
    bool ok = at != std::string::npos && at > 0 && at + 1 < address.size() &&
              address.find('@', at + 1) == std::string::npos;
    for (std::size_t i = 0; ok && i < address.size(); ++i) {
        char c = address[i];
        if (i < at)
            ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
        else if (i > at)
            ok = hostCharacter(c);
    }
    if (!ok) throw BookEncoder::Error("contact address \"" + address + "\" is not a plain e-mail address (name@host)");
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty: an empty one matches everywhere and the
// loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Both settings are checked once here, so substitute can insert them without checks of its own.
BookEncoder::BookEncoder(Settings settings) : settings_(std::move(settings)) {
    checkHost(settings_.siteHost);
    checkContact(settings_.contactAddress);
}

// Two ranges are computed and the rest is looked up: U+0416 gives 0xC0 + 6 = 0xC6, and U+2116, at
// index 57 of the table, gives 0x80 + 57 = 0xB9. The table's 0 for the unassigned byte can never
// match, because code points below 0x80 have returned by then.
std::optional<unsigned char> BookEncoder::windows1251Code(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
    for (std::size_t k = 0; k < kWindows1251High.size(); ++k)
        if (kWindows1251High[k] == cp) return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

std::string BookEncoder::substitute(std::string_view text) const {
    std::string out(text);
    replaceAll(out, SiteHostPlaceholder, settings_.siteHost);
    replaceAll(out, ContactAddressPlaceholder, settings_.contactAddress);
    return out;
}

// Replaces just the charset's value and leaves quotes and other attributes alone, in both
// charset="utf-8" and content="text/html; charset=utf-8". Every meta tag that declares one is
// changed, so no two can disagree afterwards.
std::string BookEncoder::rewriteCharset(std::string_view html, std::string_view charset) {
    std::string out(html);
    bool found = false;
    const auto tags = HtmlTagScanner::scan(html);
    // From the end, so that earlier offsets stay valid.
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        if (tag->closing || tag->name != "meta") continue;
        // Positions found in the lower-case copy are used on the original text, so lowering must
        // keep the length of the tag.
        const std::string lowerTag = HtmlTagScanner::lower(html.substr(tag->begin, tag->end - tag->begin));
        std::size_t at = lowerTag.find("charset");
        if (at == std::string::npos) continue;
        std::size_t p = at + 7;
        while (p < lowerTag.size() && lowerTag[p] == ' ') ++p;
        if (p >= lowerTag.size() || lowerTag[p] != '=') continue;
        ++p;
        while (p < lowerTag.size() && (lowerTag[p] == ' ' || lowerTag[p] == '"' || lowerTag[p] == '\'')) ++p;
        std::size_t e = p;
        while (e < lowerTag.size() &&
               (std::isalnum(static_cast<unsigned char>(lowerTag[e])) || lowerTag[e] == '-' || lowerTag[e] == '_' ||
                lowerTag[e] == '.' || lowerTag[e] == ':'))
            ++e;
        if (e == p) continue;
        out.replace(tag->begin + p, e - p, charset);
        found = true;
    }
    // Without a declaration a reader would have to guess the charset of bytes that have just been
    // re-encoded, so this fails instead of passing the text through.
    if (!found) throw Error("the document declares no charset (<meta ... charset=...>) to rewrite");
    return out;
}

namespace {

enum class RawText { None, Script, Style, Other };

struct RawRegion {
    std::size_t begin, end;  // of the element's content
    RawText kind;
    std::string name;
};

// The contents of the raw-text elements, where HTML decodes no character reference.
std::vector<RawRegion> rawTextRegions(std::string_view html) {
    static const std::vector<std::string> other = {"xmp", "iframe", "noembed", "noframes", "noscript", "plaintext"};
    std::vector<RawRegion> regions;
    const auto tags = HtmlTagScanner::scan(html);
    for (std::size_t t = 0; t < tags.size(); ++t) {
        const auto& tag = tags[t];
        if (tag.closing) continue;
        RawText kind = tag.name == "script" ? RawText::Script
                       : tag.name == "style" ? RawText::Style
                       : std::find(other.begin(), other.end(), tag.name) != other.end() ? RawText::Other
                                                                                        : RawText::None;
        if (kind == RawText::None) continue;
        // An element that is never closed runs to the end of the text, and so does plaintext even
        // where a closing tag follows, since HTML has no way to end it.
        std::size_t end = html.size();
        std::size_t next = t + 1;
        while (next < tags.size() && !(tags[next].closing && tags[next].name == tag.name)) ++next;
        if (next < tags.size() && tag.name != "plaintext") end = tags[next].begin;
        regions.push_back({tag.end, end, kind, tag.name});
        // Going on from the closing tag keeps tags found inside the element from opening regions
        // of their own.
        t = next < tags.size() ? next : t;
    }
    return regions;
}

// The digits are a minimum, padded with zeros: 0xA with 2 gives "0A", while 0x416 with 1 gives
// "416".
std::string hex(unsigned long value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*lX", digits, value);
    return buf;
}

}  // namespace

std::string BookEncoder::encodeBook(std::string_view utf8) const {
    std::string out;
    // References are longer than what they replace: U+0416 takes two bytes in UTF-8 and seven as
    // "&#1046;".
    out.reserve(utf8.size() * 4);
    const auto regions = rawTextRegions(utf8);
    std::size_t region = 0;
    // Offsets only grow, so one index moving forward through the regions is enough. Both sides
    // count bytes of the same input, not of the output, which has a different length.
    forEachCodePoint(utf8, [&](char32_t cp, const Position& pos) {
        while (region < regions.size() && regions[region].end <= pos.offset) ++region;
        const RawRegion* raw =
            region < regions.size() && regions[region].begin <= pos.offset ? &regions[region] : nullptr;
        // These four are written as single windows-1252 bytes before the region is looked at, so
        // they are also accepted in elements where any other character outside ASCII is an error.
        // They read correctly only because the charset is rewritten to windows-1252 at the end.
        switch (cp) {
            case 0x2014: out += '\x97'; return;  // em dash
            case 0x2026: out += '\x85'; return;  // ellipsis
            case 0x00AB: out += '\xAB'; return;  // «
            case 0x00BB: out += '\xBB'; return;  // »
            default: break;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (!raw) {
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
        } else if (raw->kind == RawText::Script) {
            if (cp > 0xFFFF) {
                const unsigned long v = cp - 0x10000;
                out += "\\u" + hex(0xD800 + (v >> 10), 4) + "\\u" + hex(0xDC00 + (v & 0x3FF), 4);
            } else {
                out += "\\u" + hex(cp, 4);
            }
        } else if (raw->kind == RawText::Style) {
            out += "\\" + hex(cp, 1) + " ";  // the space ends the escape and is not part of the text
        } else {
            throw Error(where(pos) + "character " + codePointName(cp) + " \"" +
                        std::string(utf8.substr(pos.offset, pos.length)) + "\" inside <" + raw->name +
                        ">, where HTML reads no character reference: the stored form cannot carry it");
        }
    });
    return substitute(rewriteCharset(out, "windows-1252"));
}

std::string BookEncoder::encodeAdvert(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&](char32_t cp, const Position& pos) {
        auto code = windows1251Code(cp);
        // storeAdvertAsWritten recognises this case by the words "has no windows-1251 code";
        // changing them here alone would turn its fallback into a failure.
        if (!code)
            throw Error(where(pos) + "character " + codePointName(cp) + " \"" +
                        std::string(utf8.substr(pos.offset, pos.length)) + "\" has no windows-1251 code");
        out += static_cast<char>(*code);
    });
    return substitute(rewriteCharset(out, "windows-1251"));
}

namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Line and column (in bytes) of an offset, for messages about documents in any encoding.
std::string whereByte(std::string_view text, std::size_t offset) {
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", byte " + std::to_string(offset - lineStart + 1) + ": ";
}

bool utf16(std::string_view bytes) {
    return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

}  // namespace

// A byte-order mark wins over anything the document says. The result is in lower case, so callers
// can compare it directly, and empty when nothing is declared, which they treat as UTF-8.
std::string BookEncoder::declaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return "utf-8";
    if (bytes.substr(0, 2) == "\xFF\xFE") return "utf-16le";
    if (bytes.substr(0, 2) == "\xFE\xFF") return "utf-16be";
    // The first <meta> that says, as a browser's prescan reads it (within the first 1024 bytes
    // and a little more, as WebKit does), then an XML declaration.
    const std::string_view head = bytes.substr(0, 8192);
    for (const auto& tag : HtmlTagScanner::scan(head)) {
        if (tag.closing || tag.name != "meta") continue;
        if (auto charset = tag.attribute("charset")) return lowerAscii(HtmlTagScanner::trim(*charset));
        const auto equiv = tag.attribute("http-equiv");
        const auto content = tag.attribute("content");
        if (equiv && content && lowerAscii(HtmlTagScanner::trim(*equiv)) == "content-type") {
            static const std::regex charset(R"(charset\s*=\s*["']?([A-Za-z0-9._:-]+))", std::regex::icase);
            std::smatch match;
            // The match refers into this string, so it has to be a named one that outlives the
            // search.
            const std::string value = *content;
            if (std::regex_search(value, match, charset)) return lowerAscii(match[1]);
        }
    }
    static const std::regex xml(R"(^\s*<\?xml[^>]*\bencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])");
    std::cmatch match;
    if (std::regex_search(head.data(), head.data() + head.size(), match, xml)) return lowerAscii(match[1]);
    return {};
}

std::string BookEncoder::storeAsWritten(std::string_view bytes) const {
    const std::string encoding = declaredEncoding(bytes);
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") {
        forEachCodePoint(bytes, [](char32_t, const Position&) {});  // throws with the place
    } else {
        // Opened only to tell an unknown encoding name from bad bytes, so that each gets its own
        // message.
        const GIConv probe = g_iconv_open("UTF-8", encoding.c_str());
        if (probe == reinterpret_cast<GIConv>(-1))
            throw Error("the document declares the encoding \"" + encoding + "\", which is not known");
        g_iconv_close(probe);
        gsize read = 0;
        GError* error = nullptr;
        // The converted text is thrown away; the conversion serves as a check. On an invalid
        // sequence, read holds the offset behind the last valid one, which is the place reported.
        gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", encoding.c_str(),
                                     &read, nullptr, &error);
        g_free(converted);
        if (error) {
            g_error_free(error);
            throw Error(whereByte(bytes, read) + "not valid " + encoding + ", the encoding the document declares");
        }
    }
    // Placeholders are ASCII: filled in wherever the encoding keeps ASCII as it is.
    return utf16(bytes) ? std::string(bytes) : substitute(bytes);
}

// A document in a folder is served as P0 at the top, so it gets a base that makes its relative
// links resolve as they did in the folder. That base would also redirect bare "#place" links, so
// those are pointed at P0 first. A document already at the top needs neither.
std::string BookEncoder::storeStartAsWritten(std::string_view bytes, std::string_view path) const {
    std::string stored = storeAsWritten(bytes);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return stored;
    if (utf16(stored)) throw Error("a start document in a folder must not be UTF-16: it is served at the top with a <base>");

    // Its links to places in itself go to P0's places, not to the copy kept at its path.
    std::string up;
    // One step up for each folder: for "a/b/index.html" the link "#x" becomes "../../P0#x", which
    // the base resolves to P0 at the top.
    for (char c : path) if (c == '/') up += "../";
    static const std::regex href(R"((\bhref\s*=\s*)(["']?)#)", std::regex::icase);
    const auto tags = HtmlTagScanner::scan(stored);
    // Runs from the last tag to the first, because each insertion shifts everything behind it.
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        if (tag->closing || (tag->name != "a" && tag->name != "area")) continue;
        const std::string text = stored.substr(tag->begin, tag->end - tag->begin);
        std::smatch match;
        if (!std::regex_search(text, match, href)) continue;
        // The match ends with the '#', so one less than its end is the '#' itself, and the new
        // text goes in between the quote, if any, and the fragment.
        const std::size_t at = tag->begin + static_cast<std::size_t>(match.position(0) + match.length(0)) - 1;
        stored.insert(at, up + "P0");
    }

    // The base: its folder's path, escaped for an attribute and an address.
    std::string base;
    // The whole path is used, file name included; resolving a relative link drops the last part.
    // '%' is escaped too, so a file really named "a%20b" becomes "a%2520b" and is not read as "a
    // b".
    for (char c : path) {
        static const std::string_view escaped = "%#?\"&<> ";
        if (escaped.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20)
            base += "%" + hex(static_cast<unsigned char>(c), 2);
        else
            base += c;
    }
    const std::string element = "<base href=\"" + base + "\"/>";
    // Scanned again because the inserted links have moved the offsets of the first scan.
    const auto scanned = HtmlTagScanner::scan(stored);
    std::size_t at = std::string::npos;
    // The element goes right behind the opening head tag, else behind the html tag, else before
    // the first tag, so that it precedes the links it must affect.
    for (const char* name : {"head", "html"}) {
        for (const auto& tag : scanned)
            if (!tag.closing && tag.name == name) {
                at = tag.end;
                break;
            }
        if (at != std::string::npos) break;
    }
    if (at == std::string::npos) at = scanned.empty() ? stored.size() : scanned.front().begin;
    for (const auto& tag : scanned)
        if (!tag.closing && tag.name == "base" && tag.has("href"))
            throw Error("the start document has a <base href> of its own; in a folder (" + std::string(path) +
                        ") it is served at the top with one of the build's: remove it or move the document to the top");
    stored.insert(at, element);
    return stored;
}

// An empty note means the advert was stored as windows-1251; otherwise it tells why the bytes keep
// their own encoding.
std::string BookEncoder::storeAdvertAsWritten(std::string_view bytes, std::string& note) const {
    note.clear();
    const std::string encoding = declaredEncoding(bytes);
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") {
        try {
            return encodeAdvert(bytes);
        } catch (const Error& e) {
            const std::string reason = e.what();
            // Only a character windows-1251 lacks leads to the fallback. Invalid UTF-8 or a
            // missing charset declaration is passed on as an error.
            if (reason.find("has no windows-1251 code") == std::string::npos) throw;
            note = "stored as UTF-8, as written: windows-1251 cannot carry it (" + reason + ")";
        }
    } else {
        note = "stored as written, in " + encoding + ", the encoding it declares";
    }
    return storeAsWritten(bytes);
}
