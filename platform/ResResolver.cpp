/*
 * Turns a res address into the stored document it names, or into an error with a short reason. The
 * constructor takes the catalogue in once and refuses names that no address could reach; no method
 * adds to items_ later, which keeps the views handed out in a Document valid. resolve() lets
 * pathIn() split, decode and compare the address with the executable's path, then looks up the
 * remaining name with find(). Stored and requested names pass the same check of their parts.
 */
#include "platform/ResResolver.h"

#include "platform/AsciiText.h"
#include "platform/ResAddress.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using Error = ResResolver::Error;
using Failure = ResResolver::Failure;

constexpr std::string_view addressStart = "res://";

// The parts of a path between its slashes.
std::vector<std::string_view> segments(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        // Without a further slash the count is npos, which takes the rest. Empty parts are kept:
        // "a//b/" gives "a", "", "b", "", and an empty path gives one empty part.
        parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// Why a decoded folder or file name can never be part of a catalogue path, or empty if it can.
std::string_view unusablePartReason(std::string_view part)
{
    // The reasons are string literals, because Error keeps only a view of them.
    if (part.empty()) return "empty folder in the name";
    if (part == "." || part == "..") return "name climbs with \"..\"";
    if (part.find('/') != std::string_view::npos) return "document name holds a slash";
    if (part.find('\0') != std::string_view::npos) return "document name holds NUL";
    return {};
}

// The size must match the number of rows: a spare row would be empty and match the empty extension
// of a name such as "a.".
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> contentTypes = {{
    {"html", "text/html"},
    {"htm", "text/html"},
    {"xhtml", "application/xhtml+xml"},
    {"xht", "application/xhtml+xml"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"ico", "image/vnd.microsoft.icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"txt", "text/plain"},
    {"xml", "application/xml"},
    {"ncx", "application/x-dtbncx+xml"},
    {"opf", "application/oebps-package+xml"},
}};

}  // namespace

ResResolver::ResResolver(const Catalogue& files)
{
    for (const auto& [name, entry] : files) {
        if (name.empty()) throw std::invalid_argument("res document name cannot be addressed: (empty)");
        // "Text/" is refused here too, since its last part is empty.
        for (const std::string_view part : segments(name))
            if (!unusablePartReason(part).empty())
                throw std::invalid_argument("res document name cannot be addressed: " + name);
        // The map's keys already differ exactly, so a hit among the items added so far can only be
        // a difference in case.
        if (find(name)) throw std::invalid_argument("res document names differ only in case: " + name);
        items_.push_back({name, entry});
    }
}

const ResResolver::Item* ResResolver::find(std::string_view name) const
{
    for (const Item& item : items_)
        if (AsciiText::equalIgnoringCase(item.name, name)) return &item;
    return nullptr;
}

std::variant<std::string, ResResolver::Error> ResResolver::pathIn(std::string_view address,
                                                                  std::string_view executablePath)
{
    if (!AsciiText::startsWithIgnoringCase(address, addressStart))
        return Error{Failure::Malformed, "not a res address"};
    std::string_view rest = address.substr(addressStart.size());

    // A fragment picks a place in the document and a query is for its scripts: neither names it.
    rest = rest.substr(0, rest.find('#'));
    // Both cuts come before decoding, so an encoded "%23" or "%3F" stays part of the name.
    rest = rest.substr(0, rest.find('?'));
    if (rest.empty()) return Error{Failure::Malformed, "address has no path"};
    if (rest.front() != '/') return Error{Failure::Forbidden, "address has a host part"};

    // Split while still encoded, so an encoded slash stays inside its part.
    std::vector<std::string> parts;
    for (const std::string_view part : segments(rest.substr(1))) {
        auto decoded = ResAddress::percentDecoded(part);
        if (!decoded) return Error{Failure::Malformed, "bad percent escape"};
        parts.push_back(std::move(*decoded));
    }
    if (executablePath.empty() || executablePath.front() != '/')
        return Error{Failure::Forbidden, "address names another file"};
    // The executable's path is not percent-encoded, so it is compared with the decoded parts, and
    // with regard to case. For "/opt/My Books/book" the address parts "opt", "My Books", "book",
    // "Text", "ch.1.html" match the first three and leave "Text/ch.1.html".
    const auto executable = segments(executablePath.substr(1));
    if (parts.size() <= executable.size()) return Error{Failure::Forbidden, "address names another file"};
    for (std::size_t i = 0; i < executable.size(); ++i)
        if (parts[i] != executable[i]) return Error{Failure::Forbidden, "address names another file"};

    // Just the executable's path and a slash asks for no name, which is NotFound; a trailing slash
    // after a folder falls through to the loop and is Forbidden as an empty part.
    if (parts.size() == executable.size() + 1 && parts.back().empty())
        return Error{Failure::NotFound, "no document name"};
    std::string name;
    for (std::size_t i = executable.size(); i < parts.size(); ++i) {
        if (const std::string_view reason = unusablePartReason(parts[i]); !reason.empty())
            return Error{Failure::Forbidden, reason};
        // No part holds a slash after the check above, so each slash in the result is a real
        // folder boundary.
        if (!name.empty()) name += '/';
        name += parts[i];
    }
    return name;
}

ResResolver::Result ResResolver::resolve(std::string_view address, std::string_view executablePath) const
{
    auto path = pathIn(address, executablePath);
    if (const auto* error = std::get_if<Error>(&path)) return *error;
    const std::string& name = std::get<std::string>(path);
    const Item* item = find(name);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is searched. In
    // "v1.2/chapter2" the search starts after the slash, finds no dot and tries
    // "v1.2/chapter2.html". An exact match has already won by then.
    if (!item && name.find('.', name.rfind('/') + 1) == std::string::npos) item = find(name + ".html");
    if (!item) return unknownName();
    // The type follows the stored name, so "chapter2" found as "chapter2.html" gets the type of
    // html. Both branches are views, so no temporary string is left dangling.
    return Document{item->name, item->entry.key,
                    item->entry.mimeType.empty() ? contentType(item->name) : std::string_view(item->entry.mimeType)};
}

std::string_view ResResolver::contentType(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot in a folder name is no extension: "ch.1/P0" is text/html.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "text/html";
    const std::string_view extension = name.substr(dot + 1);
    for (const auto& [known, type] : contentTypes)
        if (AsciiText::equalIgnoringCase(known, extension)) return type;
    return "application/octet-stream";
}

std::string_view ResResolver::failureName(Failure failure)
{
    switch (failure) {
    case Failure::NotFound: return "not found";
    case Failure::Forbidden: return "forbidden";
    case Failure::Malformed: return "malformed";
    }
    return "unknown";
}
