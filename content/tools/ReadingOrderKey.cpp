/*
 * Turns the [Book] ReadingOrder line of the book's ini text into a checked list of document paths,
 * and that list into the text stored for the program. GLib's key file parser gives the value, and
 * a separate scan of the raw text finds its line number, which the parser does not report, so that
 * errors can point at it. parse() stops at the first bad entry by throwing Error; stored() does no
 * checking and relies on an order that came through parse().
 */
#include "ReadingOrderKey.h"

#include <filesystem>
#include <memory>
#include <set>

#include <glib.h>

#include "platform/AsciiText.h"

namespace fs = std::filesystem;

namespace {

// The line of "KEY=" in [Book]; 0 when it is not there.
int lineOf(std::string_view data, std::string_view key)
{
    int number = 0;
    bool inGroup = false;
    std::size_t start = 0;
    while (start < data.size()) {
        const auto end = std::min(data.find('\n', start), data.size());
        std::string_view line = data.substr(start, end - start);
        ++number;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.starts_with("["))
            inGroup = line.starts_with("[Book]");
        else if (inGroup && line.starts_with(key)) {
            // "ReadingOrder = a" matches, while "ReadingOrderOld=a" does not, as the first
            // non-blank after the key is "O" and not "=".
            const auto equals = line.find_first_not_of(" \t", key.size());
            if (equals != std::string_view::npos && line[equals] == '=') return number;
        }
        start = end + 1;
    }
    return 0;
}

// [Book] KEY, with the key file's escapes read; empty when absent.
std::string value(std::string_view data, const char* key)
{
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), g_key_file_free);
    if (!g_key_file_load_from_data(file.get(), data.data(), data.size(), G_KEY_FILE_NONE, nullptr)) return {};
    gchar* text = g_key_file_get_string(file.get(), "Book", key, nullptr);
    if (!text) return {};
    std::string owned = text;
    g_free(text);
    return owned;
}

}  // namespace

std::string ReadingOrderKey::start(std::string_view data)
{
    const auto named = value(data, "Start");
    return named.empty() ? "book.html" : named;
}

std::vector<std::string> ReadingOrderKey::parse(std::string_view data, const std::string& path,
                                                const std::string& folder)
{
    const std::string where = path + ":" + std::to_string(lineOf(data, "ReadingOrder")) + ": [Book] ReadingOrder: ";
    const std::string list = value(data, "ReadingOrder");
    std::vector<std::string> order;
    std::set<std::string> seen;
    std::error_code ec;
    // Both the root and each entry are made canonical, links resolved, so the two can be compared
    // part by part below.
    const auto root = fs::canonical(folder, ec);
    std::size_t begin = 0;
    while (begin < list.size()) {
        const auto end = std::min(list.find(';', begin), list.size());
        std::string entry = list.substr(begin, end - begin);
        begin = end + 1;
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        while (!entry.empty() && entry.front() == ' ') entry.erase(0, 1);
        if (entry.empty()) continue;
        const std::string shown = "\"" + entry + "\" ";
        if (entry.front() == '/' || entry.find('\\') != std::string::npos)
            throw Error(where + shown + "is no path in the book's folder: paths are relative, with '/'");
        // The loop runs up to and including the size so that a trailing slash shows: "a/" gives
        // the part "a", then an empty part at position 2, which is refused.
        for (std::size_t at = 0; at <= entry.size();) {
            const auto slash = std::min(entry.find('/', at), entry.size());
            const auto part = entry.substr(at, slash - at);
            if (part == ".." || part == "." || part.empty())
                throw Error(where + shown + "is no path in the book's folder: no \"..\", \".\" or empty part");
            at = slash + 1;
        }
        const auto file = fs::path(folder) / entry;
        const auto real = fs::canonical(file, ec);
        if (ec || !fs::is_regular_file(real, ec))
            throw Error(where + shown + "is not a file of the book: each document of the reading order is one");
        // A symbolic link can pass the ".." test above and still lead elsewhere; its real path
        // relative to the root then begins with "..".
        const auto inside = real.lexically_relative(root);
        if (inside.empty() || *inside.begin() == "..") throw Error(where + shown + "leads out of the book's folder");
        // Case is folded just for the comparison, so "A.html" after "a.html" is a duplicate; the
        // order keeps the spelling as written.
        std::string folded = entry;
        for (char& c : folded) c = AsciiText::lower(c);
        if (!seen.insert(folded).second)
            throw Error(where + shown + "is named twice: each document comes once in the reading order");
        order.push_back(entry);
    }
    return order;
}

// With start "book.html", the order "Book.html", "a.html" becomes the lines "P0<tab>Book.html" and
// "a.html".
std::string ReadingOrderKey::stored(const std::vector<std::string>& order, const std::string& start)
{
    std::string out;
    for (const auto& entry : order)
        out += AsciiText::equalIgnoringCase(entry, start) ? "P0\t" + entry + "\n" : entry + "\n";
    return out;
}
