#include "BookDescription.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include <glib.h>

namespace {
using Kind = BookDescription::Text::Kind;

// Line of the first line "KEY=" (spaces allowed around the key) inside [GROUP]; 0 when none.
int lineOf(std::string_view data, std::string_view group, std::string_view key)
{
    int number = 0;
    bool inGroup = false;
    std::size_t start = 0;
    while (start <= data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(start, end - start);
        ++number;
        const auto first = line.find_first_not_of(" \t");
        line = first == std::string_view::npos ? std::string_view() : line.substr(first);
        if (!line.empty() && line.front() == '[') {
            const auto close = line.find(']');
            inGroup = close != std::string_view::npos && line.substr(1, close - 1) == group;
        } else if (inGroup && line.substr(0, key.size()) == key) {
            const auto rest = line.substr(key.size());
            const auto equals = rest.find_first_not_of(" \t");
            if (equals != std::string_view::npos && rest[equals] == '=') return number;
        }
        start = end + 1;
    }
    return 0;
}

int lineAtOffset(std::string_view data, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < data.size(); ++i)
        if (data[i] == '\n') ++line;
    return line;
}

// Nothing a title, a label or a URL path could carry badly: no control characters but
// the new lines of a text of several lines.
std::string formFault(std::string_view value, Kind kind)
{
    if (value.empty()) return "is empty";
    for (unsigned char c : value) {
        if (c == '\n' && kind == Kind::Lines) continue;
        if (c < 0x20 || c == 0x7F) return c == '\n' ? "must be one line" : "holds a control character";
    }
    if (kind != Kind::Path) return {};
    if (value.front() != '/') return "must be a path starting with '/'";
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%' && i + 2 < value.size() && g_ascii_isxdigit(value[i + 1]) && g_ascii_isxdigit(value[i + 2]))
            continue;
        if (!(g_ascii_isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~' || c == '%'))
            return "must be a path of letters, digits, '/', '.', '_', '-', '~' and %-escapes";
        if (c == '%') return "holds a '%' that starts no %-escape of two hex digits";
    }
    if (std::string_view(value).find("/../") != std::string_view::npos || value.ends_with("/.."))
        return "must not climb with \"..\"";
    // A server reads the path with its escapes decoded: %2e%2e climbs as ".." does.
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            decoded += value[i];
            continue;
        }
        decoded += static_cast<char>(g_ascii_xdigit_value(value[i + 1]) * 16 + g_ascii_xdigit_value(value[i + 2]));
        i += 2;
    }
    for (unsigned char c : decoded)
        if (c < 0x20 || c == 0x7F) return "holds a control character written as a %-escape";
    if (decoded.find("/../") != std::string::npos || decoded.ends_with("/.."))
        return "must not climb with \"..\", written with %-escapes or not";
    return {};
}
}  // namespace

const std::vector<BookDescription::Text>& BookDescription::texts()
{
    static const std::vector<Text> all = {
        {"Window", "Caption", "BOOK_TEXT_CAPTION", nullptr},
        {"Window", "Header", "BOOK_TEXT_HEADER", "Panel1"},
        {"Window", "Imprint", "BOOK_TEXT_IMPRINT", "Panel3"},
        {"Cover", "Line1", "BOOK_TEXT_COVER_LINE1", "Label8"},
        {"Cover", "Line2", "BOOK_TEXT_COVER_LINE2", "Label7"},
        {"Cover", "Line3", "BOOK_TEXT_COVER_LINE3", "Label10"},
        {"Cover", "EnterHint", "BOOK_TEXT_ENTER_HINT", nullptr},
        {"LeftPanel", "Line1", "BOOK_TEXT_LEFT_LINE1", "Label1"},
        {"LeftPanel", "Line2", "BOOK_TEXT_LEFT_LINE2", "Label2"},
        {"LeftPanel", "Line3", "BOOK_TEXT_LEFT_LINE3", "Label3"},
        {"LeftPanel", "Line4", "BOOK_TEXT_LEFT_LINE4", "Label4"},
        {"LeftPanel", "PictureHint", "BOOK_TEXT_PICTURE_HINT", nullptr},
        {"Sections", "Caption", "BOOK_TEXT_SECTIONS_CAPTION", "GroupBox1"},
        {"Sections", "FirstLabel", "BOOK_TEXT_FIRST_SECTION", "Label5"},
        {"Sections", "FirstPath", "BOOK_TEXT_FIRST_SECTION_PATH", nullptr, Kind::Path},
        {"Sections", "SecondLabel", "BOOK_TEXT_SECOND_SECTION", "Label6"},
        {"Sections", "SecondPath", "BOOK_TEXT_SECOND_SECTION_PATH", nullptr, Kind::Path},
        {"Sections", "Hint", "BOOK_TEXT_SECTIONS_HINT", nullptr},
        {"Contact", "Text", "BOOK_TEXT_CONTACT", "Memo1", Kind::Lines},
        {"Contact", "Hint", "BOOK_TEXT_CONTACT_HINT", nullptr},
    };
    return all;
}

BookDescription BookDescription::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path + ": cannot be read");
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(data, path);
}

BookDescription BookDescription::parse(std::string_view data, const std::string& path)
{
    if (data.starts_with("\xEF\xBB\xBF"))
        throw Error(path + ":1: begins with a byte-order mark: a book's description is UTF-8 without one "
                           "(save it as \"UTF-8\", not \"UTF-8 with BOM\")");
    if (data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF") || data.find('\0') != std::string_view::npos)
        throw Error(path + ": UTF-16 (it holds NUL bytes), not UTF-8: a book's description is read as UTF-8 "
                           "(save it as UTF-8)");
    const char* invalid = nullptr;
    if (!g_utf8_validate(data.data(), static_cast<gssize>(data.size()), &invalid))
        throw Error(path + ":" + std::to_string(lineAtOffset(data, invalid - data.data())) +
                    ": invalid UTF-8: the description is read as UTF-8");

    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), g_key_file_free);
    GError* error = nullptr;
    if (!g_key_file_load_from_data(file.get(), data.data(), data.size(), G_KEY_FILE_NONE, &error)) {
        const std::string message = error->message;
        g_error_free(error);
        throw Error(path + ": not a key file: " + message);
    }

    BookDescription description;
    description.path_ = path;
    for (const auto& text : texts()) {
        const int line = lineOf(data, text.group, text.key);
        const std::string where = line ? path + ":" + std::to_string(line) : path;
        gchar* value = g_key_file_get_string(file.get(), text.group, text.key, &error);
        if (!value) {
            g_error_free(error);
            error = nullptr;
            throw Error(where + ": [" + text.group + "] " + text.key + " is missing: every book gives it");
        }
        std::string owned = value;
        g_free(value);
        if (const auto fault = formFault(owned, text.kind); !fault.empty())
            throw Error(where + ": [" + text.group + "] " + text.key + " " + fault);
        description.values_[{text.group, text.key}] = {std::move(owned), line};
    }
    return description;
}

const std::string& BookDescription::value(const Text& text) const
{
    return values_.at({text.group, text.key}).first;
}

std::string BookDescription::place(const Text& text) const
{
    const int line = values_.at({text.group, text.key}).second;
    return line ? path_ + ":" + std::to_string(line) : path_;
}

const BookDescription::Text* BookDescription::textOf(std::string_view element) const
{
    for (const auto& text : texts())
        if (text.element && element == text.element) return &text;
    return nullptr;
}

std::string BookDescription::cLiteral(std::string_view text)
{
    std::string literal = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': literal += "\\\""; break;
        case '\\': literal += "\\\\"; break;
        case '\n': literal += "\\n"; break;
        case '?': literal += "\\?"; break;  // no trigraph can form
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\%03o", c);
                literal += escape;
            } else {
                literal += static_cast<char>(c);
            }
        }
    }
    return literal + "\"";
}

std::string BookDescription::header() const
{
    std::string out = "#pragma once\n// The book's window texts, from its book.ini. Written by make-book; do not edit.\n";
    for (const auto& text : texts())
        out += std::string("#define ") + text.macro + " " + cLiteral(value(text)) + "\n";
    return out;
}
