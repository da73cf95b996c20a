/*
 * Builds a book's table of contents as a flat list of entries with depths, and turns that list
 * into lines of text and back. The list comes either from the documents themselves, by following
 * their links and collecting their headings, or from a navigation file, in NCX form or as an HTML
 * nav element. Both ways resolve links through DocumentIndex and name documents through
 * runtimeName, so their entries have the same shape. What write puts out, read takes in again,
 * which ties the two to one order of fields. Nothing is kept between calls.
 */
#include "BookContents.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "HtmlTagScanner.h"

namespace {
using Tag = HtmlTagScanner::Tag;

// Only ASCII characters match, so the bytes of a multi-byte UTF-8 character pass through
// unchanged.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The text between two offsets of a document as a reader sees it: tags and comments dropped,
// references decoded, white space (tabs and line breaks too) collapsed to single spaces.
std::string textBetween(std::string_view html, std::size_t from, std::size_t to)
{
    // Tags go first and references are decoded afterwards: the other way round, a decoded "&lt;"
    // would be taken for the start of a tag and swallow text.
    std::string raw;
    for (std::size_t i = from; i < to && i < html.size();) {
        if (html.compare(i, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", i);
            // A comment leaves nothing behind, while a tag leaves a space, so "Tide<br>tables"
            // reads "Tide tables". An unclosed comment or tag drops the rest of the range.
            i = end == std::string_view::npos ? to : end + 3;
        } else if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            i = end == std::string_view::npos ? to : end + 1;
            raw += ' ';
        } else {
            raw += html[i++];
        }
    }
    const std::string decoded = HtmlTagScanner::decodeReferences(raw);
    std::string text;
    for (char c : decoded) {
        if (isSpace(c)) {
            if (!text.empty() && text.back() != ' ') text += ' ';
        } else {
            text += c;
        }
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The text of the element that `tags[at]` opens, up to its end tag (or the document's end).
std::string elementText(std::string_view html, const std::vector<Tag>& tags, std::size_t at)
{
    // The first end tag of the same name ends the element; nested elements of that name are not
    // counted.
    for (std::size_t i = at + 1; i < tags.size(); ++i)
        if (tags[i].closing && tags[i].name == tags[at].name) return textBetween(html, tags[at].end, tags[i].begin);
    return textBetween(html, tags[at].end, html.size());
}

int headingLevel(const Tag& tag)
{
    // The result is 1 to 3 for an opening h1 to h3 and 0 for anything else, which appendDocument
    // uses as "no heading".
    if (tag.closing || tag.name.size() != 2 || tag.name[0] != 'h') return 0;
    return tag.name[1] >= '1' && tag.name[1] <= '3' ? tag.name[1] - '0' : 0;
}

std::string lowerAscii(std::string_view text) { return HtmlTagScanner::lower(text); }

// "a/./b/../c" -> "a/c"; nothing when it climbs out of the folder.
std::optional<std::string> normalised(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The comparison is <= so that the part after the last slash is handled too; start then
    // becomes size + 1 and the loop ends. Empty parts are skipped, so "a//b" gives "a/b".
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = slash + 1;
    }
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

std::string folderOf(std::string_view path)
{
    // The slash is kept so that a relative link can be appended directly: "chapters/one.html"
    // gives "chapters/", and "book.html" gives an empty string.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// %XX escapes of a link decoded; the text as written when one is broken.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        // Both digits must be consumed: "%20" becomes a space, but in "%4G" the parse stops after
        // the 4 and the percent sign is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The fragment is percent-decoded and has no "#"; it is empty when the link names no place within
// the document.
struct Target {
    std::string path;  // the document's path as the folder spells it
    std::string fragment;
};

// The book's documents by their paths in lower case, with and without ".html": the book's own
// links name a document either way, without regard to case.
class DocumentIndex {
public:
    explicit DocumentIndex(const std::vector<BookContents::Document>& documents)
    {
        for (const auto& document : documents) {
            const std::string key = lowerAscii(document.path);
            // emplace keeps the first document to claim a name. With "a.html" and "a.htm" both
            // present, "a" leads to whichever comes first in the list, while each full name still
            // finds its own.
            byName_.emplace(key, document.path);
            for (std::string_view suffix : {".html", ".htm", ".xhtml"})
                if (key.size() > suffix.size() && key.ends_with(suffix))
                    byName_.emplace(key.substr(0, key.size() - suffix.size()), document.path);
        }
    }

    // Where a link in the document at `from` leads within the book; nothing for a link out of
    // it (another scheme, another folder) or to a file that is no document.
    std::optional<Target> resolve(std::string_view from, std::string_view href) const
    {
        href = std::string_view(href).substr(0, href.find_first_of("?"));
        std::string_view fragment;
        if (const std::size_t hash = href.find('#'); hash != std::string_view::npos) {
            fragment = href.substr(hash + 1);
            href = href.substr(0, hash);
        }
        // A colon marks a scheme only when no slash stands before it: "mailto:x" is refused,
        // "notes/a:b.html" is not. The fragment is already cut off, so a colon there does not
        // count.
        const std::size_t colon = href.find(':');
        if (colon != std::string_view::npos && href.find('/') > colon) return std::nullopt;  // a scheme
        if (href.starts_with("/")) return std::nullopt;
        // A bare "#part" leaves an empty path and means the linking document itself. Otherwise the
        // link is taken from that document's folder: "../book.html" in "chapters/one.html" becomes
        // "book.html". Escapes are decoded only after the link is split, so an escaped "#" stays
        // part of the file name.
        std::optional<std::string> path = href.empty() ? std::optional<std::string>(std::string(from))
                                                       : normalised(folderOf(from) + percentDecoded(href));
        if (!path) return std::nullopt;
        const auto found = byName_.find(lowerAscii(*path));
        if (found == byName_.end()) return std::nullopt;
        return Target{found->second, percentDecoded(fragment)};
    }

private:
    std::map<std::string, std::string> byName_;
};

// Tabs and line breaks would end a field or an entry of the embedded form.
std::string oneField(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// Adds one entry of depth 0 for the document, then one for each listed heading below it. The title
// is the first title element with text, else the first heading, else the path.
void appendDocument(std::vector<BookContents::Entry>& entries, const BookContents::Document& document,
                    std::string_view start)
{
    const std::string name = BookContents::runtimeName(document.path, start);
    const auto tags = HtmlTagScanner::scan(document.html);
    std::string title;
    struct Heading {
        int level;
        std::string text, id;
    };
    std::vector<Heading> headings;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].name == "title" && !tags[i].closing && title.empty())
            title = elementText(document.html, tags, i);
        else if (const int level = headingLevel(tags[i]))
            headings.push_back({level, elementText(document.html, tags, i),
                                HtmlTagScanner::decodeReferences(tags[i].attribute("id").value_or(""))});
    }
    if (title.empty() && !headings.empty()) title = headings.front().text;
    if (title.empty()) title = document.path;
    entries.push_back({0, title, name, "", -1});

    // The document's entry already leads to its top heading when that only repeats the title.
    const auto listed = [&](std::size_t n) {
        // Headings without text are left out as well, since they would give a blank line in the
        // contents.
        return !headings[n].text.empty() && !(n == 0 && headings[n].text == title);
    };
    // Depths count from the highest level listed, so no step is skipped. If the h1 repeats the
    // title and h2, h3, h2 follow, top is 2 and the depths are 1, 2, 1.
    int top = 3;
    for (std::size_t n = 0; n < headings.size(); ++n)
        if (listed(n)) top = std::min(top, headings[n].level);
    for (std::size_t n = 0; n < headings.size(); ++n) {
        if (!listed(n)) continue;
        const Heading& heading = headings[n];
        const int depth = heading.level - top + 1;
        if (!heading.id.empty())
            entries.push_back({depth, heading.text, name, heading.id, -1});
        else
            entries.push_back({depth, heading.text, name, "", static_cast<int>(n)});
    }
}
}  // namespace

std::string BookContents::runtimeName(std::string_view path, std::string_view start)
{
    // The start document goes by the name P0; the comparison is exact, case included.
    return path == start ? std::string("P0") : std::string(path);
}

std::vector<BookContents::Entry> BookContents::fromDocuments(const std::vector<Document>& documents,
                                                             std::string_view start,
                                                             const std::vector<std::string>& readingOrder)
{
    const DocumentIndex index(documents);
    std::map<std::string, const Document*> byPath;
    for (const auto& document : documents) byPath.emplace(document.path, &document);

    // The start document and the reading order, then each document the first time a link
    // leads to it.
    std::vector<const Document*> order;
    // A path is marked when it is queued, not when it is read, so circular links end and no
    // document is listed twice.
    std::set<std::string> seen;
    std::deque<const Document*> waiting;
    std::vector<std::string> first = {std::string(start)};
    first.insert(first.end(), readingOrder.begin(), readingOrder.end());
    // Paths that name no document are passed over, as is the start document when the reading order
    // repeats it.
    for (const auto& path : first)
        if (const auto found = byPath.find(path); found != byPath.end() && seen.insert(path).second)
            waiting.push_back(found->second);
    // A breadth-first walk: if start S and reading order A, B are queued, S links to C and A to D,
    // the result is S, A, B, C, D.
    while (!waiting.empty()) {
        const Document* document = waiting.front();
        waiting.pop_front();
        order.push_back(document);
        for (const Tag& tag : HtmlTagScanner::scan(document->html)) {
            if (tag.closing || tag.name != "a") continue;
            const auto href = tag.attribute("href");
            if (!href) continue;
            const auto target = index.resolve(document->path, HtmlTagScanner::decodeReferences(*href));
            // at() finds the path because the index returns it as the document spells it, not as
            // the link does.
            if (target && seen.insert(target->path).second) waiting.push_back(byPath.at(target->path));
        }
    }
    // Documents that no link reaches still get their entries, after the others.
    std::vector<const Document*> rest;
    for (const auto& [path, document] : byPath)
        if (!seen.count(path)) rest.push_back(document);
    order.insert(order.end(), rest.begin(), rest.end());  // by path: the map's order

    std::vector<Entry> entries;
    for (const Document* document : order) appendDocument(entries, *document, start);
    return entries;
}

std::vector<BookContents::Entry> BookContents::fromNavigation(std::string_view path, std::string_view text,
                                                              const std::vector<Document>& documents,
                                                              std::string_view start)
{
    const DocumentIndex index(documents);
    const auto tags = HtmlTagScanner::scan(text);
    std::vector<Entry> entries;
    const auto add = [&](int depth, const std::string& title, const std::string& href) {
        // A contents link that leads to no document stops the build with an error, whereas
        // fromDocuments ignores such links.
        const auto target = index.resolve(path, HtmlTagScanner::decodeReferences(href));
        if (!target)
            throw Error(std::string(path) + ": the section \"" + title + "\" links to " + href +
                        ", which is no document of the book");
        entries.push_back(
            {depth, title.empty() ? target->path : title, runtimeName(target->path, start), target->fragment, -1});
    };

    const bool ncx = std::any_of(tags.begin(), tags.end(), [](const Tag& tag) { return tag.name == "navmap"; });
    if (ncx) {
        // <navPoint><navLabel><text>Title</text></navLabel><content src="..."/> <navPoint>...
        int depth = -1;
        std::string label;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const Tag& tag = tags[i];
            if (tag.name == "navpoint") {
                depth += tag.closing ? -1 : 1;
                // Cleared at both ends of a navPoint, so that a point without a label does not
                // take over its parent's or neighbour's.
                label.clear();
            } else if (tag.name == "text" && !tag.closing && depth >= 0 && label.empty()) {
                label = elementText(text, tags, i);
            } else if (tag.name == "content" && !tag.closing && depth >= 0) {
                add(depth, label, tag.attribute("src").value_or(""));
            }
        }
    } else {
        // The toc nav: <nav epub:type="toc"><ol><li><a href="...">Title</a><ol>...
        std::size_t nav = tags.size();
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (tags[i].name != "nav" || tags[i].closing) continue;
            // The added spaces make "toc" match as a whole word: "frontmatter toc" matches,
            // "toc-brief" does not.
            const std::string type = " " + tags[i].attribute("epub:type").value_or("") + " ";
            if (type.find(" toc ") != std::string::npos || tags[i].attribute("role") == "doc-toc") {
                nav = i;
                break;
            }
            // The first nav is the fallback when none is marked as the contents. With no nav at
            // all, the index stays at tags.size(), the next loop does nothing and the empty list
            // raises the error below.
            if (nav == tags.size()) nav = i;
        }
        int lists = 0, navs = 0;
        for (std::size_t i = nav; i < tags.size(); ++i) {
            const Tag& tag = tags[i];
            if (tag.name == "nav") navs += tag.closing ? -1 : 1;
            // Counting nested navs ends the walk at the end tag of the chosen one, so links in
            // later navs stay out.
            if (navs == 0) break;
            if (tag.name == "ol" || tag.name == "ul") lists += tag.closing ? -1 : 1;
            // Links outside a list are ignored. One in the outer list has lists at 1 and depth 0,
            // one in a list within it depth 1.
            if (tag.name == "a" && !tag.closing && tag.has("href") && lists > 0)
                add(lists - 1, elementText(text, tags, i), *tag.attribute("href"));
        }
    }
    if (entries.empty()) throw Error(std::string(path) + ": no section of the book's contents is found in it");
    return entries;
}

std::string BookContents::write(const std::vector<Entry>& entries)
{
    std::string out;
    // The title comes last, after exactly four tabs, as in "1, P0, empty, 2, The tides" for the
    // third heading of the start document.
    for (const Entry& entry : entries)
        out += std::to_string(entry.depth) + '\t' + oneField(entry.document) + '\t' + oneField(entry.fragment) + '\t' +
               std::to_string(entry.heading) + '\t' + oneField(entry.title) + '\n';
    return out;
}

std::vector<BookContents::Entry> BookContents::read(std::string_view data)
{
    std::vector<Entry> entries;
    while (!data.empty()) {
        const std::size_t end = std::min(data.find('\n'), data.size());
        std::string_view line = data.substr(0, end);
        // The limit lets a last line without a line break be read as well.
        data.remove_prefix(std::min(end + 1, data.size()));
        std::vector<std::string_view> fields;
        // Splitting stops after four fields; whatever is left of the line is the title.
        for (std::size_t tab; fields.size() < 4 && (tab = line.find('\t')) != std::string_view::npos;) {
            fields.push_back(line.substr(0, tab));
            line.remove_prefix(tab + 1);
        }
        // Malformed lines are skipped, not reported, and the lines after them are still read.
        if (fields.size() != 4 || fields[1].empty()) continue;
        Entry entry;
        const auto number = [](std::string_view text, int& value) {
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole field must be a number that fits an int: "12x" and an empty field fail. A
            // minus sign is accepted, as a heading of -1 needs, so depth is checked for it
            // separately.
            return ec == std::errc() && ptr == text.data() + text.size();
        };
        if (!number(fields[0], entry.depth) || !number(fields[3], entry.heading) || entry.depth < 0) continue;
        entry.document = fields[1];
        entry.fragment = fields[2];
        entry.title = line;
        entries.push_back(std::move(entry));
    }
    return entries;
}
