/*
 * Checks the stored bytes of two pages, the book's text (P0) and the advert, against a fixed form
 * and returns one message per departure; an empty list means that nothing was found. Each page is
 * scanned once into a flat list of tags, and the checks walk that list, going back to the raw
 * bytes by the tags' offsets for titles and style sheets. A small style sheet reader works out the
 * colours, underlining and margins that the checks ask about. Checks go on after a finding, so one
 * run reports as much as it can. The helpers keep no state between calls; the expected values come
 * from the constructor.
 */
#include "StoredFormCheck.h"

#include "HtmlTagScanner.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

using Tag = HtmlTagScanner::Tag;
using Declarations = std::map<std::string, std::string>;

struct CssRule {
    std::vector<std::string> selectors;  // lower case, trimmed
    Declarations declarations;           // lower-case names and values
};

std::string hexByte(unsigned char b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

// Cuts at each separator and trims the parts. The loop goes one past the last character so that
// the final part is added too; empty parts are kept, so "a;;b" gives "a", "" and "b", and empty
// text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(HtmlTagScanner::trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

// Reads "name: value" pairs into a map, where a later pair of the same name replaces an earlier
// one. Parts without a colon, such as the empty one after a last ";", are dropped. "COLOR: Red
// !important" is stored as color = "red": the priority is cut off and not otherwise used, so that
// values compare as plain words.
Declarations parseDeclarations(std::string_view text) {
    Declarations decls;
    for (const std::string& item : split(text, ';')) {
        std::size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        std::string value = HtmlTagScanner::lower(HtmlTagScanner::trim(item.substr(colon + 1)));
        if (std::size_t bang = value.find("!important"); bang != std::string::npos)
            value = HtmlTagScanner::trim(value.substr(0, bang));
        decls[HtmlTagScanner::lower(HtmlTagScanner::trim(item.substr(0, colon)))] = value;
    }
    return decls;
}

// Takes the text by value because it erases comments and markers from it before reading rules.
// Each rule's selectors are what stands between the end of the previous rule and "{".
std::vector<CssRule> parseStyleSheet(std::string text) {
    for (std::size_t c = text.find("/*"); c != std::string::npos; c = text.find("/*", c)) {
        std::size_t e = text.find("*/", c + 2);
        text.erase(c, e == std::string::npos ? std::string::npos : e + 2 - c);
    }
    // Old documents hide their style sheet from ancient browsers inside a comment.
    for (const char* marker : {"<!--", "-->"})
        for (std::size_t m = text.find(marker); m != std::string::npos; m = text.find(marker))
            text.erase(m, std::string_view(marker).size());
    std::vector<CssRule> rules;
    std::size_t pos = 0;
    while (true) {
        std::size_t open = text.find('{', pos);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open);
        // A last rule without "}" runs to the end of the text, and its declarations still count.
        if (close == std::string::npos) close = text.size();
        CssRule rule;
        for (std::string& s : split(text.substr(pos, open - pos), ',')) rule.selectors.push_back(HtmlTagScanner::lower(s));
        rule.declarations = parseDeclarations(text.substr(open + 1, close - open - 1));
        rules.push_back(std::move(rule));
        pos = close + 1;
        if (pos >= text.size()) break;
    }
    return rules;
}

// The declarations that reach an element: the rules for each selector in turn, then its style attribute.
Declarations effectiveStyle(const std::vector<CssRule>& rules, std::initializer_list<std::string_view> selectors,
                            const Tag* tag) {
    // Later writes win, so the order of `selectors` decides before the order of the sheet: with
    // "a", "a:link", a rule for "a:link" overrides one for "a" even if it stands earlier.
    // Selectors must match whole, so "p a" or "a.x" has no effect on "a".
    Declarations result;
    for (std::string_view selector : selectors)
        for (const CssRule& rule : rules)
            for (const std::string& s : rule.selectors)
                if (s == selector)
                    for (const auto& [k, v] : rule.declarations) result[k] = v;
    // The style attribute is applied last so that it overrides the sheet, as in CSS. A null `tag`
    // asks for the sheet's rules alone.
    if (tag)
        if (auto inline_ = tag->attribute("style"))
            for (const auto& [k, v] : parseDeclarations(*inline_)) result[k] = v;
    return result;
}

// An absent property gives an empty string, so callers treat "not declared" as a value that
// matches nothing they look for.
std::string get(const Declarations& d, const std::string& key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second;
}

// strtod reads the number and leaves `end` at the unit: "0", "0px" and "0.0pt" pass, "auto" fails
// for having no number, and "0 auto" fails as "auto" is no unit. An empty value, meaning not
// declared, is not zero.
bool isZeroLength(const std::string& value) {
    if (value.empty()) return false;
    char* end = nullptr;
    double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str()) return false;
    std::string unit = HtmlTagScanner::trim(end);
    static const std::set<std::string> units = {"", "px", "pt", "pc", "cm", "mm", "in", "em", "ex", "rem", "%"};
    return number == 0.0 && units.count(unit) == 1;
}

// Expects lower case, which parseDeclarations gives. Spaces are dropped first, so "rgb(25, 25,
// 112)" matches the compact spelling.
bool isMidnightBlue(std::string value) {
    std::string compact;
    for (char c : value)
        if (c != ' ') compact += c;
    return compact == "midnightblue" || compact == "#191970" || compact == "rgb(25,25,112)";
}

// A link with no text-decoration at all counts as underlined, since browsers underline links by
// default.
bool noUnderline(const Declarations& d) {
    const std::string deco = get(d, "text-decoration");
    return deco.find("none") != std::string::npos;
}

// Horizontal margins of a rule: the shorthand first, then the longhands override it.
std::pair<std::string, std::string> sideMargins(const Declarations& d) {
    // One value sets all sides; of two or three, the second is for left and right; four go top,
    // right, bottom, left. So "0 5px 0 10px" gives right 5px and left 10px. Sides nobody declares
    // stay empty.
    std::string left, right;
    std::istringstream shorthand(get(d, "margin"));
    std::vector<std::string> values;
    for (std::string v; shorthand >> v;) values.push_back(v);
    if (values.size() == 1) left = right = values[0];
    if (values.size() == 2 || values.size() == 3) left = right = values[1];
    if (values.size() == 4) right = values[1], left = values[3];
    if (d.count("margin-left")) left = get(d, "margin-left");
    if (d.count("margin-right")) right = get(d, "margin-right");
    return {left, right};
}

// Collects the charset of each meta start tag that names one, in document order and lower case, so
// that the caller can see both a missing declaration and conflicting ones.
std::vector<std::string> declaredCharsets(const std::vector<Tag>& tags) {
    std::vector<std::string> charsets;
    for (const Tag& tag : tags) {
        if (tag.closing || tag.name != "meta") continue;
        std::string value;
        if (auto charset = tag.attribute("charset")) {
            value = *charset;
        } else if (auto content = tag.attribute("content")) {
            // From "text/html; charset=windows-1252" this takes what follows the 8 characters of
            // "charset=", up to a ";", space or tab. A meta whose content names no charset, such
            // as a description, is passed over.
            std::string lowerContent = HtmlTagScanner::lower(*content);
            std::size_t at = lowerContent.find("charset=");
            if (at == std::string::npos) continue;
            value = lowerContent.substr(at + 8);
            value = value.substr(0, value.find_first_of("; \t"));
        } else {
            continue;
        }
        charsets.push_back(HtmlTagScanner::lower(HtmlTagScanner::trim(value)));
    }
    return charsets;
}

// Each declaration is compared, so a second one that disagrees is reported even when the first is
// right. `expected` must be in lower case, as the collected names are.
void checkCharset(const std::vector<Tag>& tags, const std::string& expected, const std::string& doc,
                  std::vector<std::string>& out) {
    const auto charsets = declaredCharsets(tags);
    if (charsets.empty()) out.push_back(doc + ": declares no charset; it must declare " + expected);
    for (const std::string& c : charsets)
        if (c != expected) out.push_back(doc + ": declares charset \"" + c + "\" instead of " + expected);
}

// In windows-1251, 0xC0 to 0xFF are the letters А to я, and 0xA8 and 0xB8 are Ё and ё, which stand
// apart from them.
bool isCyrillicByte(unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }

// Text that reads as UTF-8 and holds a character beyond ASCII.
bool isValidUtf8WithMultibyte(std::string_view bytes) {
    // Plain ASCII is valid UTF-8 as well, so validity tells the encodings apart only once a byte
    // of 0x80 or above is present.
    const bool multibyte =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return multibyte && Utf8Text::isValid(bytes);
}

// The book's text as characters: its four single-byte marks and its references decoded.
std::string decodeBookText(std::string_view text) {
    // The single bytes are turned into UTF-8 before the references are decoded, so that the result
    // is in one encoding and can be compared with the expected UTF-8 text.
    std::string utf8;
    for (char c : text) {
        switch (static_cast<unsigned char>(c)) {
            case 0x97: utf8 += "\u2014"; break;
            case 0x85: utf8 += "\u2026"; break;
            case 0xAB: utf8 += "\u00AB"; break;
            case 0xBB: utf8 += "\u00BB"; break;
            default: utf8 += c;
        }
    }
    std::string decoded = HtmlTagScanner::decodeReferences(utf8);
    std::string collapsed;
    for (char c : decoded) {
        // Runs of white space become one space, and leading ones are dropped, so a title broken
        // over two lines compares equal to the same title on one line.
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed += space ? ' ' : c;
    }
    return HtmlTagScanner::trim(collapsed);
}

// Looks at the tag and its own attributes, not at the style sheet. text-align is not accepted on a
// table, where it centres the text in the cells and not the table itself; a table needs
// align="center" or side margins that are both auto.
bool isCentring(const Tag& tag) {
    if (tag.name == "center") return true;
    if (HtmlTagScanner::lower(tag.attribute("align").value_or("")) == "center") return true;
    const Declarations style = parseDeclarations(tag.attribute("style").value_or(""));
    if (get(style, "text-align") == "center" && tag.name != "table") return true;
    auto [left, right] = sideMargins(style);
    return left == "auto" && right == "auto";
}

// Names are compared with their case. The first match is returned, or null when there is none; the
// pointer leads into the caller's tag list and lives as long as that list.
const Tag* findInput(const std::vector<const Tag*>& inputs, std::string_view name) {
    for (const Tag* input : inputs)
        if (input->attribute("name").value_or("") == name) return input;
    return nullptr;
}

}  // namespace

StoredFormCheck::StoredFormCheck(Expectations expectations) : expect_(std::move(expectations)) {}

std::vector<std::string> StoredFormCheck::check(std::string_view p0, std::string_view advert) const {
    std::vector<std::string> all = checkBook(p0);
    for (std::string& v : checkAdvert(advert)) all.push_back(std::move(v));
    return all;
}

// Goes through P0 from its bytes to its title, styles, links and finally its form. The tag list
// stays unchanged for the whole call, because `form` and `inputs` point into it.
std::vector<std::string> StoredFormCheck::checkBook(std::string_view p0) const {
    std::vector<std::string> out;
    const std::vector<Tag> tags = HtmlTagScanner::scan(p0);

    checkCharset(tags, "windows-1252", "P0", out);

    // Byte form: ASCII apart from the four punctuation bytes shared by windows-1252 and windows-1251.
    std::size_t foreign = 0, firstForeign = 0, cyrillic = 0, firstCyrillic = 0;
    for (std::size_t i = 0; i < p0.size(); ++i) {
        auto b = static_cast<unsigned char>(p0[i]);
        if (b < 0x80 || b == 0x97 || b == 0x85 || b == 0xAB || b == 0xBB) continue;
        // The count is compared before it is raised, so the offset is kept for the first such byte
        // alone. A raw Cyrillic letter enters both counts and so brings two messages: one for a
        // byte outside the allowed set, one saying that references belong there.
        if (foreign++ == 0) firstForeign = i;
        if (isCyrillicByte(b) && cyrillic++ == 0) firstCyrillic = i;
    }
    if (foreign > 0)
        out.push_back("P0: " + std::to_string(foreign) + " byte(s) outside ASCII other than the em dash, ellipsis "
                      "and angle quotes (first at offset " + std::to_string(firstForeign) + ": " +
                      hexByte(static_cast<unsigned char>(p0[firstForeign])) + ")");
    if (cyrillic > 0)
        out.push_back("P0: raw Cyrillic byte(s) where numeric character references belong (first at offset " +
                      std::to_string(firstCyrillic) + ")");
    // Decoded references are UTF-8, where the basic Russian letters start with byte 0xD0 or 0xD1;
    // finding neither means that the text has no such letter.
    const std::string decodedAll = HtmlTagScanner::decodeReferences(p0);
    if (decodedAll.find("\xD0") == std::string::npos && decodedAll.find("\xD1") == std::string::npos)
        out.push_back("P0: holds no Cyrillic letter written as a numeric character reference");

    // Title.
    std::size_t titles = 0;
    for (std::size_t k = 0; k < tags.size(); ++k) {
        if (tags[k].closing || tags[k].name != "title") continue;
        ++titles;
        // Without an end tag, the title's text is taken to run to the end of the page.
        std::size_t textEnd = p0.size();
        for (std::size_t j = k + 1; j < tags.size(); ++j)
            if (tags[j].closing && tags[j].name == "title") { textEnd = tags[j].begin; break; }
        const std::string title = decodeBookText(p0.substr(tags[k].end, textEnd - tags[k].end));
        // An empty expected title turns the comparison off, but the page's own title must still
        // hold text.
        if (title.empty())
            out.push_back("P0: the title element is empty");
        else if (!expect_.bookTitle.empty() && title != expect_.bookTitle)
            out.push_back("P0: the title is \"" + title + "\" instead of \"" + expect_.bookTitle + "\"");
    }
    if (titles != 1) out.push_back("P0: has " + std::to_string(titles) + " title elements, expected 1");

    // Style block.
    std::vector<CssRule> rules;
    bool styleBlock = false;
    for (std::size_t k = 0; k < tags.size(); ++k) {
        if (tags[k].closing || tags[k].name != "style") continue;
        styleBlock = true;
        std::size_t textEnd = p0.size();
        // The sheet's text runs from the end of the style tag to the next scanned tag, or to the
        // end of the page if none follows. Rules of several blocks are joined in page order, so
        // later blocks override earlier ones.
        if (k + 1 < tags.size()) textEnd = tags[k + 1].begin;
        for (CssRule& r : parseStyleSheet(std::string(p0.substr(tags[k].end, textEnd - tags[k].end))))
            rules.push_back(std::move(r));
    }
    if (!styleBlock) {
        out.push_back("P0: has no style block");
    } else {
        const Declarations p = effectiveStyle(rules, {"p"}, nullptr);
        if (get(p, "font-family").find("times new roman") == std::string::npos)
            out.push_back("P0: the style block does not set paragraphs in \"Times New Roman\"");
        if (get(p, "font-size") != "12pt") out.push_back("P0: the style block does not set paragraphs to 12pt");
        // The margins must be stated: a sheet that leaves them out gives empty strings, which are
        // not zero. "margin: 1em 0" is enough, since the second value covers both sides.
        auto [left, right] = sideMargins(p);
        if (!isZeroLength(left) || !isZeroLength(right))
            out.push_back("P0: the style block does not set paragraphs without side margins (margin-left/right 0)");
    }

    // Text, lists, links and the form.
    std::size_t paragraphs = 0, bold = 0, lists = 0, outside = 0, mailtos = 0;
    std::set<std::string> distinct;
    struct Open { std::string name; bool centring; };
    // The tables, center elements and divs open at the current tag, outermost first, so that the
    // form's surroundings can be read off when it starts.
    std::vector<Open> open;
    const Tag* form = nullptr;
    bool formInTable = false, formCentred = false, formClosed = false, contentAfterForm = false;
    std::vector<const Tag*> inputs;
    static const std::set<std::string> contentTags = {"p", "ul", "ol", "li", "a", "img", "h1", "h2", "h3",
                                                      "h4", "h5", "h6", "form", "blockquote", "pre"};
    for (const Tag& tag : tags) {
        if (tag.name == "table" || tag.name == "center" || tag.name == "div") {
            if (!tag.closing) {
                open.push_back({tag.name, isCentring(tag)});
            } else {
                // Closes the innermost open element of that name and leaves others in place, so a
                // stray or misordered end tag does not empty the list. The search runs backwards;
                // std::next(it).base() is the forward iterator to the same element, which erase
                // needs.
                for (auto it = open.rbegin(); it != open.rend(); ++it)
                    if (it->name == tag.name) { open.erase(std::next(it).base()); break; }
            }
        }
        if (tag.closing) {
            if (tag.name == "form" && form) formClosed = true;
            continue;
        }
        // Only start tags from the list count as content, so closing tags and the table around the
        // form may follow it.
        if (formClosed && contentTags.count(tag.name)) contentAfterForm = true;
        if (tag.name == "p") ++paragraphs;
        if (tag.name == "b" || tag.name == "strong") ++bold;
        if (tag.name == "ul") ++lists;
        if (tag.name == "form") {
            if (form) {
                out.push_back("P0: has more than one form");
                continue;
            }
            form = &tag;
            // `open` has to be read now, as the elements around the form are removed once their
            // end tags come. Any centring element around the form will do, such as a center
            // element outside the table.
            for (const Open& o : open) {
                formInTable = formInTable || o.name == "table";
                formCentred = formCentred || o.centring;
            }
        }
        if (tag.name == "input" && form && !formClosed) inputs.push_back(&tag);
        // Anchors that merely name a place have no href and are not counted as links.
        if (tag.name != "a" || !tag.has("href")) continue;

        // References are decoded first so that an address written with them is judged as the
        // browser would read it. The lower-case copy serves to recognise the scheme; `href` keeps
        // its case for messages and for telling addresses apart.
        const std::string href = HtmlTagScanner::decodeReferences(HtmlTagScanner::trim(*tag.attribute("href")));
        const std::string lowerHref = HtmlTagScanner::lower(href);
        if (lowerHref.rfind("mailto:", 0) == 0) {
            ++mailtos;
            // Skips the 7 characters of "mailto:". The rest must be the bare address, compared
            // without regard to case; a "?" would begin a subject or other fields.
            const std::string address = href.substr(7);
            if (address.find('?') != std::string::npos)
                out.push_back("P0: the mailto: link carries a subject or other fields (" + href + "); it must carry none");
            else if (HtmlTagScanner::lower(address) != HtmlTagScanner::lower(expect_.contactAddress))
                out.push_back("P0: the mailto: link goes to " + address + " instead of " + expect_.contactAddress);
            continue;
        }
        // Relative links and "#" fragments end up here too, and are left out of the count of
        // outside links.
        if (lowerHref.rfind("http://", 0) != 0 && lowerHref.rfind("https://", 0) != 0) {
            out.push_back("P0: link to \"" + href + "\" is neither an outside web address nor the mailto: link");
            continue;
        }
        ++outside;
        // Three links of which two share an address give `outside` 3 and `distinct` 2; both
        // numbers are checked below. Addresses that differ in case alone count as distinct.
        distinct.insert(href);
        if (HtmlTagScanner::lower(tag.attribute("target").value_or("")) != "_blank")
            out.push_back("P0: link to " + href + " does not ask for a new window (target=\"_blank\")");
        // Rules for "a" come first, then "a:link", then the link's own style, so a single link can
        // depart from the sheet and is reported by its address.
        const Declarations style = effectiveStyle(rules, {"a", "a:link"}, &tag);
        if (!isMidnightBlue(get(style, "color"))) out.push_back("P0: link to " + href + " is not shown in midnight blue");
        if (!noUnderline(style)) out.push_back("P0: link to " + href + " is underlined");
    }

    if (paragraphs == 0) out.push_back("P0: has no paragraphs");
    if (bold == 0) out.push_back("P0: has no bold passages");
    if (lists != static_cast<std::size_t>(expect_.bulletedLists))
        out.push_back("P0: has " + std::to_string(lists) + " bulleted lists, expected " + std::to_string(expect_.bulletedLists));
    if (outside != static_cast<std::size_t>(expect_.outsideLinks))
        out.push_back("P0: has " + std::to_string(outside) + " links to outside web sites, expected " +
                      std::to_string(expect_.outsideLinks));
    if (distinct.size() != static_cast<std::size_t>(expect_.distinctOutsideLinks))
        out.push_back("P0: its outside links have " + std::to_string(distinct.size()) + " distinct addresses, expected " +
                      std::to_string(expect_.distinctOutsideLinks));
    if (mailtos != 1) out.push_back("P0: has " + std::to_string(mailtos) + " mailto: links, expected 1");

    // The checks below all read the form, so a page without one ends here with a single message
    // about it.
    if (!form) {
        out.push_back("P0: has no subscription form");
        return out;
    }
    const std::string action = "http://" + expect_.siteHost + "/subscribe.php";
    if (HtmlTagScanner::lower(form->attribute("method").value_or("")) != "post")
        out.push_back("P0: the subscription form's method is not POST");
    if (HtmlTagScanner::decodeReferences(form->attribute("action").value_or("")) != action)
        out.push_back("P0: the subscription form's action is not " + action);
    if (HtmlTagScanner::lower(form->attribute("target").value_or("")) != "_blank")
        out.push_back("P0: the subscription form does not ask for a new window (target=\"_blank\")");
    // Centring is reported only for a form that is in a table, so a missing table does not bring a
    // second message.
    if (!formInTable) out.push_back("P0: the subscription form is not inside a table");
    else if (!formCentred) out.push_back("P0: the subscription form's table is not centred");
    if (contentAfterForm) out.push_back("P0: the subscription form is not at the end of the book");
    for (const char* field : {"Name", "EMail"}) {
        const Tag* input = findInput(inputs, field);
        if (!input) {
            out.push_back(std::string("P0: the subscription form has no \"") + field + "\" field");
            continue;
        }
        // An input without a type is a text field in HTML, so the missing attribute passes. The
        // size has no such default here: it must be written as 20.
        const std::string type = HtmlTagScanner::lower(input->attribute("type").value_or("text"));
        if (type != "text") out.push_back(std::string("P0: the \"") + field + "\" field is not a text field");
        if (HtmlTagScanner::trim(input->attribute("size").value_or("")) != "20")
            out.push_back(std::string("P0: the \"") + field + "\" field is not of size 20");
    }
    const Tag* button = findInput(inputs, "B1");
    if (!button) {
        out.push_back("P0: the subscription form has no \"B1\" button");
    } else {
        // Here a missing type is a fault, since an input without one is a text field and not a
        // button.
        if (HtmlTagScanner::lower(button->attribute("type").value_or("")) != "submit")
            out.push_back("P0: \"B1\" is not a submit button");
        // The label is decoded first, so Cyrillic letters written as numeric references compare
        // equal to this text.
        if (decodeBookText(button->attribute("value").value_or("")) != "Подписаться")
            out.push_back("P0: the \"B1\" button is not labelled \"Подписаться\"");
    }
    return out;
}

// Unlike the book, the advert must hold its Cyrillic as raw windows-1251 bytes, start with a
// server-page directive and have a single link.
std::vector<std::string> StoredFormCheck::checkAdvert(std::string_view advert) const {
    std::vector<std::string> out;
    const std::vector<Tag> tags = HtmlTagScanner::scan(advert);

    // First line: the server-page directive, then the html start tag.
    std::string firstLine = HtmlTagScanner::lower(advert.substr(0, advert.find('\n')));
    std::size_t directiveEnd = firstLine.find("%>");
    if (firstLine.rfind("<%@", 0) != 0 || directiveEnd == std::string::npos)
        out.push_back("ADVERT: does not begin with a server-page directive (<%@ ... %>)");
    else if (firstLine.find("<html", directiveEnd) == std::string::npos)
        out.push_back("ADVERT: the html start tag does not follow the directive on the first line");

    checkCharset(tags, "windows-1251", "ADVERT", out);

    bool cyrillic = false;
    for (char c : advert) cyrillic = cyrillic || isCyrillicByte(static_cast<unsigned char>(c));
    if (!cyrillic) out.push_back("ADVERT: holds no raw 8-bit Cyrillic text");
    // The test above cannot tell this case: in UTF-8 most Russian text is full of the bytes 0xD0
    // and 0xD1, which also pass for windows-1251 letters.
    if (isValidUtf8WithMultibyte(advert)) out.push_back("ADVERT: its text is UTF-8, not windows-1251");
    // 0x98 is the one byte that windows-1251 leaves unassigned.
    if (std::size_t bad = advert.find('\x98'); bad != std::string_view::npos)
        out.push_back("ADVERT: byte 0x98 at offset " + std::to_string(bad) + " is no windows-1251 character");

    std::vector<CssRule> rules;
    // Stops one short of the last tag because the sheet's text is bounded by the tag after it.
    for (std::size_t k = 0; k + 1 < tags.size(); ++k)
        if (!tags[k].closing && tags[k].name == "style")
            rules = parseStyleSheet(std::string(advert.substr(tags[k].end, tags[k + 1].begin - tags[k].end)));

    // The link must equal this address character for character, case included, once its references
    // are decoded.
    const std::string order = "http://" + expect_.siteHost + "/orders/index.php?refferer=0";
    std::size_t links = 0;
    for (const Tag& tag : tags) {
        if (tag.closing || tag.name != "a" || !tag.has("href")) continue;
        // Counted before its address is checked, so a wrong link still counts towards the one
        // expected; its target and underlining are then not looked at.
        ++links;
        const std::string href = HtmlTagScanner::decodeReferences(HtmlTagScanner::trim(*tag.attribute("href")));
        if (href != order) {
            out.push_back("ADVERT: link to \"" + href + "\"; its one link must go to " + order);
            continue;
        }
        if (HtmlTagScanner::lower(tag.attribute("target").value_or("")) != "_blank")
            out.push_back("ADVERT: the order link does not ask for a new window (target=\"_blank\")");
        if (!noUnderline(effectiveStyle(rules, {"a", "a:link"}, &tag))) out.push_back("ADVERT: the order link is underlined");
    }
    if (links != 1) out.push_back("ADVERT: has " + std::to_string(links) + " links, expected 1");
    return out;
}
