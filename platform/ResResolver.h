#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Answers res addresses, as the browser hands them to the scheme handler (percent-encoded),
// with the running executable's own files: "res://" + the executable's path + "/" + a path
// in the book's folder, so that the browser's own resolution of relative references
// ("x.html", "../x.html", "sub/x.html") lands on the files' stored names.
class ResResolver {
public:
    struct Document {
        std::string_view name;      // the catalogue's spelling, e.g. "P0" or "Text/ch.1.html"
        std::string_view key;       // what the catalogue stores it under (the caller's key)
        std::string_view mimeType;  // by the stored file's name
    };

    enum class Failure {
        NotFound,   // no file of that name
        Forbidden,  // another file, a host part, or a name that tries to leave the catalogue
        Malformed,  // not a res address, bad percent escape
    };

    struct Error {
        Failure failure;
        std::string_view reason;  // short, static text for the browser's error page
    };

    using Result = std::variant<Document, Error>;

    struct Entry {
        std::string key;       // e.g. the resource path the caller reads the bytes from
        std::string mimeType;  // empty: by the name (contentType)
    };
    // Path in the book's folder ('/' between folders) -> entry.
    using Catalogue = std::map<std::string, Entry>;

    // Names are copied. Throws std::invalid_argument for a name that could never be addressed
    // (empty, an empty, "." or ".." folder, holding NUL) or for two names that differ only in
    // ASCII case.
    explicit ResResolver(const Catalogue& files);

    // address: the full address, e.g. "res:///opt/My%20Books/book/Text/ch.1.html?x=1#part".
    // executablePath: the running executable's path (ExecutablePath::current()), the only file
    // whose documents are served. The query and the fragment are the page's, not the name's.
    // A name matches without regard to ASCII case; a name without a dot in its last part also
    // finds the same name with ".html" (the way older books link their documents: "chapter2").
    // A Document's views stay valid while this resolver lives.
    Result resolve(std::string_view address, std::string_view executablePath) const;

    // The path in the book's folder an address of the executable names, decoded, or an error;
    // nothing is looked up.
    static std::variant<std::string, Error> pathIn(std::string_view address, std::string_view executablePath);

    // The content type a stored file is served with, by its name's extension (any case):
    // text/html for a name without one (P0, ADVERT), application/octet-stream for one unknown.
    static std::string_view contentType(std::string_view name);

    static std::string_view failureName(Failure failure);

    // The answer for a name that no document has.
    static Error unknownName() { return {Failure::NotFound, "no such document"}; }

private:
    struct Item {
        std::string name;
        Entry entry;
    };
    const Item* find(std::string_view name) const;
    std::vector<Item> items_;
};
