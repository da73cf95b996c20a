/*
 * Turns HTML documents into one searchable byte string and reads it back without copying the
 * texts. At build time fromHtml walks the markup once, passing decoded text to a TextBuilder that
 * settles the white space; write then folds each text and lays everything out as length-prefixed
 * fields, and pack compresses the result. At run time the order is reversed: unpack restores the
 * bytes, read checks them and hands out views into them, and Entry::original leads a match in the
 * folded text back to the shown text. The unpacked string must therefore outlive every Entry made
 * from it. Damaged input ends in TextIndex::Error, whether the Reader, the zlib loop or a size
 * check finds it.
 */
#include "TextIndex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include <gio/gio.h>

#include "platform/Utf8Text.h"

namespace {
// The number belongs to the compared text, so an index written under another number is refused by
// read. A change to the layout in write needs a new number here.
constexpr std::string_view Magic = "book-index 2\n";
// The packed index: this, the index's size (8 bytes, little-endian), then its zlib stream.
constexpr std::string_view PackedMagic = "book-index packed 1\n";

// The white space HTML collapses. A no-break space is not among it: in UTF-8 it is the bytes C2
// A0, which pass through as text, so a decoded &nbsp; is kept.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Works byte by byte and keeps the length, which findEndTag relies on when it compares a lowered
// slice with its needle.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Elements whose contents the page does not show as text.
bool hiddenContents(std::string_view name)
{
    return name == "script" || name == "style" || name == "template" || name == "noscript" || name == "textarea" ||
           name == "select" || name == "object" || name == "svg" || name == "math";
}

// Elements that start a line of their own.
bool block(std::string_view name)
{
    static constexpr std::string_view names[] = {
        "address", "article", "aside",  "blockquote", "br",     "caption", "center", "dd",      "details",
        "dialog",  "div",     "dl",     "dt",         "fieldset", "figcaption", "figure", "footer", "form",
        "h1",      "h2",      "h3",     "h4",         "h5",     "h6",      "header", "hr",      "li",
        "main",    "nav",     "ol",     "p",          "pre",    "section", "summary", "table",  "tbody",
        "td",      "tfoot",   "th",     "thead",      "tr",     "ul",      "body",   "html",    "head"};
    // The comparison is exact, so the name must already be in lower case, as fromHtml passes it.
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Finds "</name" (any case) at or after `from`.
std::size_t findEndTag(std::string_view html, std::string_view name, std::size_t from)
{
    // `name` must be in lower case: only the document's side is lowered before the comparison.
    const std::string needle = "</" + std::string(name);
    // Near the end of the document substr gives a shorter slice, which cannot equal the needle, so
    // no bounds check is needed. Each further search starts past the "</" just seen.
    for (std::size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2))
        if (lower(html.substr(at, needle.size())) == needle) return at;
    return std::string_view::npos;
}

// The end of the tag that starts at `at` ("<"), past its ">", quotes respected.
std::size_t tagEnd(std::string_view html, std::size_t at)
{
    // Holds the quote character that is open, or 0 outside a value. In <a title="x > y"> the first
    // ">" is passed over because the quote is still open.
    char quote = 0;
    for (std::size_t i = at + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens an attribute's value.
            if (html[i - 1] == '=' || isSpace(html[i - 1])) quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    // A tag that is never closed takes the rest of the document.
    return html.size();
}

// The text as the page reads it: runs of white space are one space, no space at a line's
// ends, one line break between blocks.
class TextBuilder {
public:
    // May be called many times for one line: a pending space is remembered between calls. "a "
    // followed by " b" from inside the next tag gives "a b", with one space.
    void text(std::string_view decoded)
    {
        for (char c : decoded) {
            if (isSpace(c)) {
                space_ = true;
                continue;
            }
            // A space is written only once a visible character follows it, and not at the start of
            // the text or of a line. That is why no line ends in a space.
            if (space_ && !out_.empty() && out_.back() != '\n') out_ += ' ';
            space_ = false;
            out_ += c;
        }
    }
    // Drops the pending space and adds nothing to an empty text or after another break, so nested
    // and adjacent blocks such as </li></ul><p> give a single line break.
    void lineBreak()
    {
        space_ = false;
        if (!out_.empty() && out_.back() != '\n') out_ += '\n';
    }
    // Moves the text out, so this is the last call on a builder.
    std::string take()
    {
        while (!out_.empty() && (out_.back() == '\n' || out_.back() == ' ')) out_.pop_back();
        return std::move(out_);
    }

private:
    std::string out_;
    bool space_ = false;
};

// Written by shifts, so the bytes are the same whatever the machine's byte order: 0x0102 becomes
// 02 01 00 00.
void putU32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The caller makes sure that four bytes are there from `at` on. The cast to unsigned char matters:
// where char is signed, a byte of 0x80 or more would otherwise be sign-extended and set all the
// higher bits.
std::uint32_t getU32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The length goes first and nothing ends the string, so a text may hold any byte. A length that
// does not fit in 32 bits is refused, since a truncated one would shift every field after it.
void putString(std::string& out, std::string_view text)
{
    if (text.size() > UINT32_MAX) throw TextIndex::Error("a document's text is too long for the index");
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// A cursor over the index's bytes. What take and string return are views into those bytes, not
// copies, and a read past the end throws before the cursor moves.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::uint32_t u32()
    {
        need(4);
        const std::uint32_t value = getU32(bytes_, at_);
        at_ += 4;
        return value;
    }
    std::string_view take(std::size_t size)
    {
        need(size);
        const std::string_view part = bytes_.substr(at_, size);
        at_ += size;
        return part;
    }
    std::string_view string() { return take(u32()); }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    void need(std::size_t size) const
    {
        // at_ never exceeds the size, so this subtraction cannot wrap, while at_ + size could with
        // a damaged length.
        if (bytes_.size() - at_ < size) throw TextIndex::Error("the search index ends early");
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// HTML's reading of the references &#128; to &#159; (windows-1252).
constexpr std::array<char32_t, 32> C1 = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// The name stands without "&" and ";" and is compared by case, because "Alpha" and "alpha" are
// different letters.
struct Named {
    std::string_view name;
    char32_t code;
};
// The character entities of HTML 4: Latin-1, symbols and Greek, and the special ones.
constexpr Named NamedReferences[] = {
    {"quot", 34},      {"amp", 38},       {"apos", 39},      {"lt", 60},        {"gt", 62},
    {"nbsp", 160},     {"iexcl", 161},    {"cent", 162},     {"pound", 163},    {"curren", 164},
    {"yen", 165},      {"brvbar", 166},   {"sect", 167},     {"uml", 168},      {"copy", 169},
    {"ordf", 170},     {"laquo", 171},    {"not", 172},      {"shy", 173},      {"reg", 174},
    {"macr", 175},     {"deg", 176},      {"plusmn", 177},   {"sup2", 178},     {"sup3", 179},
    {"acute", 180},    {"micro", 181},    {"para", 182},     {"middot", 183},   {"cedil", 184},
    {"sup1", 185},     {"ordm", 186},     {"raquo", 187},    {"frac14", 188},   {"frac12", 189},
    {"frac34", 190},   {"iquest", 191},   {"Agrave", 192},   {"Aacute", 193},   {"Acirc", 194},
    {"Atilde", 195},   {"Auml", 196},     {"Aring", 197},    {"AElig", 198},    {"Ccedil", 199},
    {"Egrave", 200},   {"Eacute", 201},   {"Ecirc", 202},    {"Euml", 203},     {"Igrave", 204},
    {"Iacute", 205},   {"Icirc", 206},    {"Iuml", 207},     {"ETH", 208},      {"Ntilde", 209},
    {"Ograve", 210},   {"Oacute", 211},   {"Ocirc", 212},    {"Otilde", 213},   {"Ouml", 214},
    {"times", 215},    {"Oslash", 216},   {"Ugrave", 217},   {"Uacute", 218},   {"Ucirc", 219},
    {"Uuml", 220},     {"Yacute", 221},   {"THORN", 222},    {"szlig", 223},    {"agrave", 224},
    {"aacute", 225},   {"acirc", 226},    {"atilde", 227},   {"auml", 228},     {"aring", 229},
    {"aelig", 230},    {"ccedil", 231},   {"egrave", 232},   {"eacute", 233},   {"ecirc", 234},
    {"euml", 235},     {"igrave", 236},   {"iacute", 237},   {"icirc", 238},    {"iuml", 239},
    {"eth", 240},      {"ntilde", 241},   {"ograve", 242},   {"oacute", 243},   {"ocirc", 244},
    {"otilde", 245},   {"ouml", 246},     {"divide", 247},   {"oslash", 248},   {"ugrave", 249},
    {"uacute", 250},   {"ucirc", 251},    {"uuml", 252},     {"yacute", 253},   {"thorn", 254},
    {"yuml", 255},     {"OElig", 338},    {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},
    {"Yuml", 376},     {"fnof", 402},     {"circ", 710},     {"tilde", 732},    {"Alpha", 913},
    {"Beta", 914},     {"Gamma", 915},    {"Delta", 916},    {"Epsilon", 917},  {"Zeta", 918},
    {"Eta", 919},      {"Theta", 920},    {"Iota", 921},     {"Kappa", 922},    {"Lambda", 923},
    {"Mu", 924},       {"Nu", 925},       {"Xi", 926},       {"Omicron", 927},  {"Pi", 928},
    {"Rho", 929},      {"Sigma", 931},    {"Tau", 932},      {"Upsilon", 933},  {"Phi", 934},
    {"Chi", 935},      {"Psi", 936},      {"Omega", 937},    {"alpha", 945},    {"beta", 946},
    {"gamma", 947},    {"delta", 948},    {"epsilon", 949},  {"zeta", 950},     {"eta", 951},
    {"theta", 952},    {"iota", 953},     {"kappa", 954},    {"lambda", 955},   {"mu", 956},
    {"nu", 957},       {"xi", 958},       {"omicron", 959},  {"pi", 960},       {"rho", 961},
    {"sigmaf", 962},   {"sigma", 963},    {"tau", 964},      {"upsilon", 965},  {"phi", 966},
    {"chi", 967},      {"psi", 968},      {"omega", 969},    {"thetasym", 977}, {"upsih", 978},
    {"piv", 982},      {"ensp", 8194},    {"emsp", 8195},    {"thinsp", 8201},  {"zwnj", 8204},
    {"zwj", 8205},     {"lrm", 8206},     {"rlm", 8207},     {"ndash", 8211},   {"mdash", 8212},
    {"lsquo", 8216},   {"rsquo", 8217},   {"sbquo", 8218},   {"ldquo", 8220},   {"rdquo", 8221},
    {"bdquo", 8222},   {"dagger", 8224},  {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230},
    {"permil", 8240},  {"prime", 8242},   {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250},
    {"oline", 8254},   {"frasl", 8260},   {"euro", 8364},    {"trade", 8482},   {"larr", 8592},
    {"uarr", 8593},    {"rarr", 8594},    {"darr", 8595},    {"harr", 8596},    {"minus", 8722},
    {"infin", 8734},   {"ne", 8800},      {"le", 8804},      {"ge", 8805},      {"asymp", 8776}};

// `at` is the place of the "<". Both "</p>" and "<p>" give "p", and "<br/>" gives "br"; the case
// stays as written, so fromHtml lowers it.
std::string_view tagName(std::string_view html, std::size_t at)
{
    std::size_t p = at + 1;
    if (p < html.size() && html[p] == '/') ++p;
    const std::size_t start = p;
    while (p < html.size() && !isSpace(html[p]) && html[p] != '>' && html[p] != '/') ++p;
    return html.substr(start, p - start);
}
}  // namespace

// Makes a single pass: what a reference decodes to is not looked at again, so "&amp;lt;" becomes
// the text "&lt;" and not "<". Whatever is not recognised is copied as it stands, byte by byte.
std::string TextIndex::decodeReferences(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            const std::size_t semi = text.find(';', i);
            // A reference needs its ";" within 12 bytes of the "&", which leaves up to 11 for the
            // body. The longest name in the table has 8 letters and "#x10FFFF" has 8 characters
            // too, so a bare "&" with a ";" far behind it stays text.
            if (semi != std::string_view::npos && semi - i <= 12) {
                const std::string_view body = text.substr(i + 1, semi - i - 1);
                char32_t code = 0;
                if (body.size() >= 2 && body[0] == '#') {
                    const bool hex = body[1] == 'x' || body[1] == 'X';
                    const std::string_view digits = body.substr(hex ? 2 : 1);
                    // "&#x;" has no digits and stays text.
                    bool ok = !digits.empty();
                    unsigned long value = 0;
                    for (char c : digits) {
                        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                      : hex && std::isxdigit(static_cast<unsigned char>(c))
                                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                          : -1;
                        // Tested before the multiplication: value is at most 0x10FFFF there, and
                        // 16 times that plus 15 still fits in 32 bits, so a long row of digits
                        // cannot overflow it.
                        if (d < 0 || value > 0x10FFFF) {
                            ok = false;
                            break;
                        }
                        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(d);
                    }
                    if (ok) {
                        // For example, &#146; is 0x92, which takes C1[18], U+2019, the right
                        // single quotation mark.
                        if (value >= 0x80 && value <= 0x9F) value = C1[value - 0x80];
                        // Zero, the surrogates and numbers beyond Unicode have no character of
                        // their own; they become U+FFFD, so that the output stays valid UTF-8.
                        const bool valid = value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
                        code = valid ? static_cast<char32_t>(value) : 0xFFFD;
                    }
                } else {
                    for (const Named& named : NamedReferences)
                        if (body == named.name) code = named.code;
                }
                // Code 0 means that nothing was recognised; control then falls through to the copy
                // below, which writes the "&" itself.
                if (code) {
                    Utf8Text::append(out, code);
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// Each pass of the loop takes the text up to the next "<" and then one piece of markup, and moves
// i forward, so it ends on any input. Unfinished markup runs to the end of the document.
TextIndex::Document TextIndex::fromHtml(std::string name, std::string_view html)
{
    Document document{std::move(name), {}, {}};
    if (html.substr(0, 3) == "\xEF\xBB\xBF") html.remove_prefix(3);  // a byte-order mark
    TextBuilder body;
    std::size_t i = 0;
    const std::size_t n = html.size();
    // Searches from i, which still stands on the opening "<", and leaves i past the terminator, or
    // at the end when there is none.
    const auto skipPast = [&](std::string_view terminator) {
        const std::size_t at = html.find(terminator, i);
        i = at == std::string_view::npos ? n : at + terminator.size();
    };
    while (i < n) {
        const std::size_t lt = html.find('<', i);
        // References are decoded only after the text has been cut at "<", so "&lt;b&gt;" becomes
        // the visible text "<b>" and is not taken for a tag.
        body.text(decodeReferences(html.substr(i, (lt == std::string_view::npos ? n : lt) - i)));
        if (lt == std::string_view::npos) break;
        i = lt;
        // Must come before the "<!" case below, which stops at the first ">": a comment may
        // contain one.
        if (html.substr(i, 4) == "<!--") {
            skipPast("-->");
            continue;
        }
        // These blocks may hold ">" as well, so only "%>" ends them. Without this case the "<"
        // would count as a lone one and the block's contents would be indexed as text.
        if (html.substr(i, 2) == "<%") {
            skipPast("%>");
            continue;
        }
        const bool closing = i + 1 < n && html[i + 1] == '/';
        const std::size_t nameAt = i + (closing ? 2 : 1);
        if (i + 1 < n && (html[i + 1] == '!' || html[i + 1] == '?')) {
            skipPast(">");
            continue;
        }
        // A tag's name starts with a letter, so the "<" in "a < b" or "<3" is kept as text.
        if (nameAt >= n || !std::isalpha(static_cast<unsigned char>(html[nameAt]))) {
            body.text("<");  // a lone "<" in the text
            ++i;
            continue;
        }
        // The name has to be read before the next line moves i past the tag.
        const std::string tag = lower(tagName(html, i));
        i = tagEnd(html, i);
        // An end tag breaks the line too, so that text after "</p>" does not run on from the
        // paragraph. Other tags write nothing: "wo<b>rd</b>" stays the one word "word".
        if (block(tag)) body.lineBreak();
        if (closing) continue;
        // The contents are jumped over whole, up to the end tag, because a "<" in a script is not
        // markup. A <title> inside an <svg> is passed over with it and cannot become the
        // document's title.
        if (tag == "title" || hiddenContents(tag)) {
            const std::size_t end = findEndTag(html, tag, i);
            const std::string_view contents = html.substr(i, (end == std::string_view::npos ? n : end) - i);
            // The first title with any text wins. Title text is kept apart from the body, and goes
            // through a builder of its own for the same treatment of white space.
            if (tag == "title" && document.title.empty()) {
                TextBuilder title;
                title.text(decodeReferences(contents));
                document.title = title.take();
            }
            i = end == std::string_view::npos ? n : tagEnd(html, end);
        }
    }
    document.text = body.take();
    return document;
}

// Layout: Magic, 256 byte counts, the number of documents, then for each one its name, title, text
// and folded text, the number of breaks and 8 bytes per break. read takes the fields in exactly
// this order, so the two must change together.
std::string TextIndex::write(const std::vector<Document>& documents)
{
    // Built apart from the header because the byte counts, which come first in the index, are
    // known only after every text has been folded.
    std::string body;
    std::array<std::uint64_t, 256> counts{};
    putU32(body, static_cast<std::uint32_t>(documents.size()));
    for (const Document& document : documents) {
        std::vector<TextFold::Break> breaks;
        const std::string folded = TextFold::fold(document.text, &breaks);
        for (char c : folded) ++counts[static_cast<unsigned char>(c)];
        std::string& out = body;
        putString(out, document.name);
        putString(out, document.title);
        putString(out, document.text);
        putString(out, folded);
        putU32(out, static_cast<std::uint32_t>(breaks.size()));
        for (const TextFold::Break& at : breaks) {
            putU32(out, at.folded);
            putU32(out, at.original);
        }
    }
    std::string out(Magic);
    // Held to the largest 32-bit value instead of wrapping, since a wrapped count would make a
    // very common byte look rare.
    for (std::uint64_t count : counts) putU32(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX)));
    return out + body;
}

// The entries point into `bytes`, so the caller keeps those alive and unmoved for as long as the
// Contents are used.
TextIndex::Contents TextIndex::read(std::string_view bytes)
{
    if (bytes.substr(0, Magic.size()) != Magic) throw Error("not a search index");
    Reader in(bytes.substr(Magic.size()));
    Contents contents;
    for (std::uint32_t& count : contents.byteCounts) count = in.u32();
    const std::uint32_t count = in.u32();
    std::vector<Entry>& entries = contents.documents;
    // Entries are added as they are read, so a damaged count ends in the Reader's Error at the
    // first absent field and not in one huge allocation.
    for (std::uint32_t d = 0; d < count; ++d) {
        Entry entry;
        entry.name = in.string();
        entry.title = in.string();
        entry.text = in.string();
        entry.folded = in.string();
        const std::uint32_t breaks = in.u32();
        // Each break takes 8 bytes, so more than this cannot be there. Dividing here also keeps
        // the multiplication below from wrapping where size_t has 32 bits.
        if (breaks > bytes.size() / 8) throw Error("the search index ends early");
        // Kept as raw bytes whose length is a multiple of 8; original decodes only the few breaks
        // it visits.
        entry.breaks_ = in.take(std::size_t(breaks) * 8);
        entries.push_back(entry);
    }
    if (!in.atEnd()) throw Error("the search index has bytes after its last document");
    return contents;
}

std::size_t TextIndex::Entry::original(std::size_t at) const
{
    // The last break at or before `at`.
    std::size_t low = 0, high = breaks_.size() / 8;
    // Breaks before low start at or before `at`, and those from high on start after it. This needs
    // them sorted by folded offset, the order in which TextFold::fold adds them.
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (getU32(breaks_, middle * 8) <= at)
            low = middle + 1;
        else
            high = middle;
    }
    // Before the first break the two texts have the same offsets.
    if (low == 0) return at;
    const std::size_t folded = getU32(breaks_, (low - 1) * 8), original = getU32(breaks_, (low - 1) * 8 + 4);
    // In "éa" the "é" takes two bytes but folds to the single byte "e", which gives the break {1,
    // 2}: folded offset 1 becomes 1 - 1 + 2 = 2, where the "a" starts. Offset 2, the folded end,
    // becomes 3, the text's end. The result never passes that end.
    return std::min(at - folded + original, text.size());
}

namespace {
// The whole of `in` through a zlib converter into out[0, size); returns the bytes written, or
// throws Error with `what` when the stream is damaged or does not fit.
std::size_t convert(GConverter* converter, std::string_view in, char* out, std::size_t size, const char* what)
{
    std::size_t read = 0, written = 0;
    for (;;) {
        // A full buffer is an error unless the stream finished in the very call that filled it, so
        // callers give more room than they expect to need.
        if (written == size) throw TextIndex::Error(std::string(what) + ": it holds more than it says");
        gsize r = 0, w = 0;
        GError* error = nullptr;
        const GConverterResult result = g_converter_convert(converter, in.data() + read, in.size() - read,
                                                            out + written, size - written, G_CONVERTER_INPUT_AT_END,
                                                            &r, &w, &error);
        read += r;
        written += w;
        if (result == G_CONVERTER_ERROR) {
            // The message is copied before the GError that owns it is freed.
            const std::string message = error ? error->message : "cannot be converted";
            if (error) g_error_free(error);
            throw TextIndex::Error(std::string(what) + ": " + message);
        }
        if (result == G_CONVERTER_FINISHED) {
            if (read != in.size()) throw TextIndex::Error(std::string(what) + ": bytes follow its end");
            return written;
        }
        // A call that neither reads nor writes would repeat forever, so it counts as a stream cut
        // short.
        if (r == 0 && w == 0) throw TextIndex::Error(std::string(what) + ": the stream ends early");
    }
}

// Drops the one reference the converter was created with, also when convert throws.
struct ConverterUnref {
    void operator()(GConverter* converter) const { g_object_unref(converter); }
};
using Converter = std::unique_ptr<GConverter, ConverterUnref>;
}  // namespace

std::string TextIndex::pack(std::string_view index, int level)
{
    std::string out(PackedMagic);
    const std::uint64_t size = index.size();
    for (int i = 0; i < 8; ++i) out += static_cast<char>(size >> (8 * i) & 0xFF);
    // The stream starts here, after the 20 bytes of PackedMagic and the 8 of the size.
    const std::size_t head = out.size();
    // Room for what zlib can grow a stream to (deflateBound), and more.
    out.resize(head + index.size() + index.size() / 1000 + 64);
    const Converter compressor(G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, level)));
    // convert runs first and writes directly behind the header; only then is the string cut to the
    // header and the bytes written, so the pointer it was given stays valid throughout.
    out.resize(head + convert(compressor.get(), index, out.data() + head, out.size() - head,
                              "the search index cannot be packed"));
    return out;
}

std::string TextIndex::unpack(std::string_view packed)
{
    // The length is tested first, so that the size's 8 bytes below are there to be read.
    if (packed.size() < PackedMagic.size() + 8 || packed.substr(0, PackedMagic.size()) != PackedMagic)
        throw Error("not a packed search index");
    std::uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= std::uint64_t(static_cast<unsigned char>(packed[PackedMagic.size() + i])) << (8 * i);
    const std::string_view stream = packed.substr(PackedMagic.size() + 8);
    // zlib packs at most about 1032 to 1: a larger size is a damaged one.
    if (size / 1032 > stream.size()) throw Error("the packed search index is damaged: its size is wrong");
    // One byte more than the index, so that a stream that holds more is found out.
    std::string index(static_cast<std::size_t>(size) + 1, '\0');
    const Converter decompressor(G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB)));
    const std::size_t written =
        convert(decompressor.get(), stream, index.data(), index.size(), "the packed search index is damaged");
    // Catches a stream that holds less than the header says, and one that ends exactly in the
    // spare byte; anything longer has already failed in convert.
    if (written != size) throw Error("the packed search index is damaged: it unpacks to another size");
    // Takes the spare byte off again.
    index.resize(written);
    return index;
}
