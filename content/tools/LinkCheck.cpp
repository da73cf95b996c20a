/*
 * Finds the addresses in a book's HTML and CSS and sorts them into those that lead to a file of
 * the book, those that do not, and those of other sites. The constructor fills the set of known
 * names; a check then converts the document to UTF-8 where needed, collects its references with
 * their lines, resolves each against the document or its base, and looks the result up in the set.
 * HTML collection hands style attributes and style elements to the CSS reader, with the line they
 * start on. Names are compared in lower case on both sides.
 */
#include "LinkCheck.h"

#include "BookEncoder.h"
#include "HtmlTagScanner.h"
#include "platform/AsciiText.h"
#include "platform/ResAddress.h"

#include <glib.h>

#include <algorithm>
#include <optional>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentifier(char c)
{
    // Bytes from 0x80 up are parts of UTF-8 characters; counting them in keeps a non-ASCII name in
    // one piece.
    return isAsciiAlpha(c) || isAsciiDigit(c) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = AsciiText::lower(c);
    return out;
}

// The line of an offset, counted on from the last one asked for: a document's offsets come in
// order, so a long document is read once, not once for each of its references.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    int at(std::size_t offset)
    {
        offset = std::min(offset, text_.size());
        // A smaller offset than the last starts the count again from the top. This keeps the
        // result right when two attributes of a tag are asked for out of order, at the cost of a
        // second read.
        if (offset < counted_) counted_ = 0, line_ = 1;
        line_ += static_cast<int>(std::count(text_.begin() + counted_, text_.begin() + offset, '\n'));
        counted_ = offset;
        return line_;
    }

private:
    std::string_view text_;
    std::size_t counted_ = 0;
    int line_ = 1;
};

// As a browser reads an address: leading and trailing blanks and controls go, tabs and line
// breaks inside it are dropped.
std::string cleaned(std::string_view reference)
{
    std::size_t b = 0, e = reference.size();
    while (b < e && static_cast<unsigned char>(reference[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(reference[e - 1]) <= 0x20) --e;
    std::string out;
    for (char c : reference.substr(b, e - b))
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// The scheme of an absolute address ("http", "mailto"), or nothing for a relative one.
std::optional<std::string> schemeOf(std::string_view reference)
{
    if (reference.empty() || !isAsciiAlpha(reference[0])) return std::nullopt;
    for (std::size_t i = 1; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c == ':') return lower(reference.substr(0, i));
        // A character that no scheme may hold before the first ":" makes the address relative:
        // "a/b:c.html" stops at "/" and has none, while "mailto:x" gives "mailto".
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return std::nullopt;
}

bool isDot(std::string_view segment) { return segment == "." || AsciiText::equalIgnoringCase(segment, "%2e"); }

bool isDoubleDot(std::string_view segment)
{
    return segment == ".." || AsciiText::equalIgnoringCase(segment, ".%2e") ||
           AsciiText::equalIgnoringCase(segment, "%2e.") || AsciiText::equalIgnoringCase(segment, "%2e%2e");
}

// The srcset's candidate addresses, each followed by optional descriptors ("2x", "640w").
std::vector<std::string> srcsetAddresses(std::string_view value)
{
    std::vector<std::string> found;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (isSpace(value[i]) || value[i] == ',')) ++i;
        if (i >= value.size()) break;
        const std::size_t start = i;
        while (i < value.size() && !isSpace(value[i])) ++i;
        std::string_view address = value.substr(start, i - start);
        // The address was read up to a blank, so a comma inside it belongs to it, as in "a,b.png
        // 2x". Only commas at its end separate candidates, and then no descriptors follow.
        if (address.ends_with(',')) {
            while (address.ends_with(',')) address.remove_suffix(1);
        } else {
            // Skips the descriptors up to the next comma. A comma within parentheses does not end
            // the candidate, hence the depth.
            int depth = 0;
            while (i < value.size() && (value[i] != ',' || depth > 0)) {
                if (value[i] == '(') ++depth;
                if (value[i] == ')' && depth > 0) --depth;
                ++i;
            }
        }
        if (!address.empty()) found.emplace_back(address);
    }
    return found;
}

// The address a refresh's content gives: "5; url=next.html", "0;URL='next.html'" or "0, next.html".
std::optional<std::string> refreshAddress(std::string_view content)
{
    std::size_t i = 0;
    while (i < content.size() && (isAsciiDigit(content[i]) || content[i] == '.' || isSpace(content[i]))) ++i;
    // A bare number such as "5" reloads the same page and names no address.
    if (i >= content.size() || (content[i] != ';' && content[i] != ',')) return std::nullopt;
    ++i;
    while (i < content.size() && isSpace(content[i])) ++i;
    // The "url" counts as a prefix only when "=" follows. "5; url=next.html" moves i from 3 to 7
    // and leaves "next.html"; in "0;urls.html" i stays put and the whole "urls.html" is the
    // address.
    if (AsciiText::startsWithIgnoringCase(content.substr(i), "url")) {
        std::size_t j = i + 3;
        while (j < content.size() && isSpace(content[j])) ++j;
        if (j < content.size() && content[j] == '=') {
            i = j + 1;
            while (i < content.size() && isSpace(content[i])) ++i;
        }
    }
    std::string_view rest = content.substr(i);
    if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) {
        const char quote = rest[0];
        rest.remove_prefix(1);
        rest = rest.substr(0, rest.find(quote));
    }
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
}

// Attributes whose value is one address a browser loads or follows.
constexpr std::string_view AddressAttributes[] = {"href",       "src",    "xlink:href", "poster",
                                                  "background", "action", "formaction", "longdesc"};

}  // namespace

LinkCheck::LinkCheck(const std::vector<std::string>& files)
{
    for (const auto& file : files) files_.insert(lower(file));
}

// Works on the text alone and does not ask whether the file exists. From "text/ch1.html",
// "../img/a.png?x#y" loses its query and fragment, starts with the segments of "text/", drops
// "text" for "..", and gives "img/a.png".
LinkCheck::Target LinkCheck::resolve(std::string_view base, std::string_view reference)
{
    const std::string address = cleaned(reference);
    if (const auto scheme = schemeOf(address)) {
        if (*scheme == "data" || *scheme == "javascript") return {Target::Kind::Ignored, address};
        return {Target::Kind::External, address};
    }
    if (address.starts_with("//") || address.starts_with("\\\\")) return {Target::Kind::External, address};

    // The query is the page's, the fragment a place in it: neither is part of the file's name.
    std::string_view path = address;
    path = path.substr(0, path.find('#'));
    path = path.substr(0, path.find('?'));
    // A reference such as "#top" or "?x" stays within the document itself, so the base comes back
    // unchanged.
    if (path.empty()) return {Target::Kind::Book, std::string(base)};
    if (path.starts_with('/')) return {Target::Kind::Outside, address};

    std::vector<std::string> segments;
    // The folder keeps its final "/", or is empty for a base without one. The loop below relies on
    // this: each search for a slash succeeds.
    const std::string_view folder = base.substr(0, base.rfind('/') == std::string_view::npos ? 0 : base.rfind('/') + 1);
    for (std::size_t at = 0; at < folder.size();) {
        const std::size_t slash = folder.find('/', at);
        segments.emplace_back(folder.substr(at, slash - at));
        at = slash + 1;
    }
    bool isFolder = false;
    // Runs while at equals the size too, so that "img/" yields an empty last segment after its
    // slash, which marks the result as a folder.
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view segment = path.substr(at, slash - at);
        const bool last = slash == path.size();
        if (isDoubleDot(segment)) {
            // One ".." more than there are folders climbs above the book's root. This is tested at
            // each step, so "../../text/a.html" from "text/ch1.html" is outside even though it
            // names a folder of the book again.
            if (segments.empty()) return {Target::Kind::Outside, address};
            segments.pop_back();
            isFolder = last;
        } else if (isDot(segment)) {
            isFolder = last;
        } else if (last && segment.empty()) {
            isFolder = true;
        } else {
            // A name as the handler decodes it; an escape that is none stays as it stands.
            segments.push_back(ResAddress::percentDecoded(segment).value_or(std::string(segment)));
            isFolder = false;
        }
        at = slash + 1;
    }
    std::string resolved;
    for (const auto& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
    // The final "/" tells a folder from a document of the same name. The root folder stays an
    // empty string, which the message function puts into words.
    if (isFolder && !resolved.empty()) resolved += '/';
    return {Target::Kind::Book, resolved};
}

std::vector<LinkCheck::Reference> LinkCheck::cssReferences(std::string_view css, int firstLine)
{
    std::vector<Reference> found;
    LineCounter lines(css);
    // Turns a line within this CSS into one of the whole document: with firstLine 12, the first
    // line of the CSS is 12 and its third is 14.
    auto lineOf = [&](std::size_t offset) { return firstLine - 1 + lines.at(offset); };
    // A CSS string from its opening quote; returns its value and moves past the closing one.
    auto readString = [&](std::size_t& i) {
        const char quote = css[i++];
        std::string value;
        // A line break ends a string that was not closed, so one missing quote does not swallow
        // the rest of the stylesheet.
        while (i < css.size() && css[i] != quote && css[i] != '\n') {
            if (css[i] == '\\' && i + 1 < css.size()) ++i;
            value += css[i++];
        }
        if (i < css.size() && css[i] == quote) ++i;
        return value;
    };
    // Set by "@import" until its address or other punctuation comes. It is what tells the string
    // in '@import "a.css"', an address, from the one in 'content: "x"', which is read past and
    // dropped. Blanks and comments between the two leave it set.
    bool afterImport = false;
    for (std::size_t i = 0; i < css.size();) {
        const char c = css[i];
        if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            i = end == std::string_view::npos ? css.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            const std::size_t start = i;
            std::string value = readString(i);
            if (afterImport) found.push_back({lineOf(start), std::move(value)});
            afterImport = false;
        } else if (c == '@') {
            std::size_t j = i + 1;
            while (j < css.size() && isIdentifier(css[j])) ++j;
            afterImport = AsciiText::equalIgnoringCase(css.substr(i + 1, j - i - 1), "import");
            i = j;
        } else if (isIdentifier(c) || c == '\\') {
            // Takes the whole identifier at once, so the "url" at the end of "myurl(" is not
            // mistaken for the function. A backslash takes the character after it along.
            std::size_t j = i;
            while (j < css.size() && (isIdentifier(css[j]) || css[j] == '\\')) j += css[j] == '\\' ? 2 : 1;
            // A backslash as the last character moves j one past the end; this brings it back
            // before it is used as a position.
            j = std::min(j, css.size());
            const bool url =
                AsciiText::equalIgnoringCase(css.substr(i, j - i), "url") && j < css.size() && css[j] == '(';
            i = j;
            if (!url) continue;
            ++i;
            while (i < css.size() && isSpace(css[i])) ++i;
            const std::size_t start = i;
            std::string value;
            if (i < css.size() && (css[i] == '"' || css[i] == '\'')) {
                value = readString(i);
            } else {
                while (i < css.size() && css[i] != ')') {
                    if (css[i] == '\\' && i + 1 < css.size()) ++i;
                    value += css[i++];
                }
                // Blanks before the ")" are not part of an unquoted address; those after the "("
                // were skipped above.
                value = HtmlTagScanner::trim(value);
            }
            const std::size_t close = css.find(')', i);
            i = close == std::string_view::npos ? css.size() : close + 1;
            found.push_back({lineOf(start), std::move(value)});
            afterImport = false;
        } else {
            // Any other sign, such as ";" or "{", ends the wait for an import's address.
            if (!isSpace(c)) afterImport = false;
            ++i;
        }
    }
    return found;
}

std::vector<LinkCheck::Reference> LinkCheck::htmlReferences(std::string_view html)
{
    std::vector<Reference> found;
    const auto tags = HtmlTagScanner::scan(html);
    LineCounter lines(html);
    for (std::size_t t = 0; t < tags.size(); ++t) {
        const auto& tag = tags[t];
        if (tag.closing) continue;
        const std::string_view source = html.substr(tag.begin, tag.end - tag.begin);
        // The line of an attribute's value: where it is written inside the tag.
        auto lineOf = [&](const std::string& raw) {
            // Searches for the value as written, not as decoded, since only that text occurs in
            // the source. An empty value has nothing to search for and gets the line the tag
            // begins on.
            const std::size_t at = raw.empty() ? std::string_view::npos : source.find(raw);
            return lines.at(tag.begin + (at == std::string_view::npos ? 0 : at));
        };
        for (const auto& [name, raw] : tag.attributes) {
            const std::string value = HtmlTagScanner::decodeReferences(raw);
            const bool address = std::find(std::begin(AddressAttributes), std::end(AddressAttributes), name) !=
                                 std::end(AddressAttributes);
            if (address || (name == "data" && tag.name == "object")) {
                // The third field marks a base href, which the check uses to move the other
                // references instead of looking it up as a link.
                found.push_back({lineOf(raw), value, tag.name == "base" && name == "href"});
            } else if (name == "srcset" || name == "imagesrcset") {
                const int line = lineOf(raw);
                for (auto& candidate : srcsetAddresses(value)) found.push_back({line, std::move(candidate)});
            } else if (name == "style") {
                for (auto& reference : cssReferences(value, lineOf(raw))) found.push_back(std::move(reference));
            } else if (name == "content" && tag.name == "meta") {
                const auto equiv = tag.attribute("http-equiv");
                if (equiv && AsciiText::equalIgnoringCase(HtmlTagScanner::trim(*equiv), "refresh"))
                    if (const auto target = refreshAddress(value)) found.push_back({lineOf(raw), *target});
            }
        }
        // After a style start tag the scanner goes on at the matching end tag, so the next entry
        // in the list bounds the CSS. Without an end tag the scan stops there and no next entry
        // exists, hence the test.
        if (tag.name == "style" && t + 1 < tags.size()) {
            // Raw text up to its end tag; the scanner does not look inside it.
            const std::string_view css = html.substr(tag.end, tags[t + 1].begin - tag.end);
            for (auto& reference : cssReferences(css, lines.at(tag.end))) found.push_back(std::move(reference));
        }
    }
    return found;
}

bool LinkCheck::checks(std::string_view path)
{
    // The path must be longer than the suffix, so a file named just ".css" does not count.
    for (std::string_view suffix : {".html", ".htm", ".xhtml", ".css"})
        if (path.size() > suffix.size() &&
            AsciiText::equalIgnoringCase(path.substr(path.size() - suffix.size()), suffix))
            return true;
    return false;
}

bool LinkCheck::found(std::string_view path) const
{
    const std::string name = lower(path);
    if (files_.contains(name)) return true;
    // Keeps a folder out of the rule below, which would otherwise look for "text/.html" when asked
    // for "text/".
    if (name.empty() || name.ends_with('/')) return false;
    // These two names count as found although they need not be among the files.
    if (name == "p0" || name == "advert") return true;
    // A name without a dot in its last part finds the document of that name with ".html".
    return name.find('.', name.rfind('/') + 1) == std::string::npos && files_.contains(name + ".html");
}

void LinkCheck::check(const std::string& path, std::string_view contents, Report& report) const
{
    const bool stylesheet =
        AsciiText::equalIgnoringCase(std::string_view(path).substr(path.size() >= 4 ? path.size() - 4 : 0), ".css");
    // The browser reads a document in the encoding it declares and resolves its addresses as
    // UTF-8, which is how the book's file names are compared.
    std::string utf8;
    const std::string encoding = stylesheet ? "" : BookEncoder::declaredEncoding(contents);
    if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8") {
        // g_convert gives null when it does not know the encoding or the bytes do not fit it; the
        // document is then read as it stands.
        if (gchar* converted = g_convert(contents.data(), static_cast<gssize>(contents.size()), "UTF-8",
                                         encoding.c_str(), nullptr, nullptr, nullptr)) {
            utf8 = converted;
            g_free(converted);
            // The view now points into utf8, which is declared outside this block so that it lives
            // as long as the references are read.
            contents = utf8;
        }
    }
    const auto references = stylesheet ? cssReferences(contents) : htmlReferences(contents);
    // A <base href> moves every relative reference of its document; one to another site makes
    // them all that site's.
    std::string base = path;
    bool externalBase = false;
    // Only the first base counts, and it is itself resolved against the document's own path. With
    // "img/" in "text/ch1.html" the base becomes "text/img/", and "a.png" then leads to
    // "text/img/a.png".
    for (const auto& reference : references) {
        if (!reference.base) continue;
        const Target target = resolve(path, reference.written);
        if (target.kind == Target::Kind::Book) base = target.path;
        externalBase = target.kind == Target::Kind::External;
        break;
    }
    for (const auto& reference : references) {
        if (reference.base) continue;
        Target target = resolve(base, reference.written);
        // Under another site's base a relative address resolves to that site, so it must not be
        // looked up here. Ignored and already external ones keep their kind.
        if (externalBase && (target.kind == Target::Kind::Book || target.kind == Target::Kind::Outside))
            target = {Target::Kind::External, cleaned(reference.written)};
        // Takes a copy of the target, so the switch can still read the kind and path while the
        // finding is moved into a list.
        Finding finding{path, reference.line, reference.written, target};
        switch (target.kind) {
        case Target::Kind::Book:
            if (!found(target.path)) report.broken.push_back(std::move(finding));
            break;
        // Counted as broken without a lookup; the kind kept in the finding later selects the other
        // wording of the message.
        case Target::Kind::Outside: report.broken.push_back(std::move(finding)); break;
        case Target::Kind::External: report.external.push_back(std::move(finding)); break;
        case Target::Kind::Ignored: break;
        }
    }
}

std::string LinkCheck::message(const Finding& finding, const std::string& shownFile)
{
    std::string text = shownFile + ":" + std::to_string(finding.line) + ": \"" + finding.written + "\"";
    if (finding.target.kind == Target::Kind::Outside)
        return text + " leads out of the book's folder: a book's references stay among its own files";
    const std::string& path = finding.target.path;
    return text + " leads to " + (path.empty() ? "the book's folder" : path) + ", which is not in the book";
}
