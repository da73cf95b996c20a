#pragma once
// Checks, at build time, that every relative reference of a book's HTML documents and
// stylesheets leads to a file of the book, resolved as a browser resolves it against the
// file's own path (or its document's <base href>). References to other sites are collected
// for the build's report, not checked; data: and javascript: are neither.
#include <set>
#include <string>
#include <string_view>
#include <vector>

class LinkCheck {
public:
    // Where a reference leads.
    struct Target {
        enum class Kind {
            Book,      // a path in the book's folder: '/'-separated, %-escapes decoded, no query or fragment
            Outside,   // above the book's folder, or an absolute path, which leaves the book's addresses
            External,  // another scheme or host: the address as written
            Ignored,   // data: and javascript:, which load nothing
        } kind = Kind::Ignored;
        std::string path;
        bool operator==(const Target&) const = default;
    };
    // A reference as a file writes it.
    struct Reference {
        int line = 0;
        std::string written;  // character references decoded, as the browser reads the attribute
        bool base = false;    // the document's <base href>
    };
    // A reference found in one of the book's files, with where it leads.
    struct Finding {
        std::string file;  // the path in the book's folder
        int line = 0;
        std::string written;
        Target target;
    };
    struct Report {
        std::vector<Finding> broken;    // leads to no file of the book, or out of it
        std::vector<Finding> external;  // to another site or scheme, not checked
    };

    // `files`: every file of the book, as paths relative to its folder with '/' separators.
    explicit LinkCheck(const std::vector<std::string>& files);

    // Resolves `reference` against `base`, the path in the book of the file that holds it (a
    // path ending in '/' is a folder).
    static Target resolve(std::string_view base, std::string_view reference);

    // The references of an HTML document: attributes that load or link (href, src, srcset,
    // poster, data, action, ...), a refresh's url, and url() and @import in <style> elements
    // and style attributes.
    static std::vector<Reference> htmlReferences(std::string_view html);
    // The references of a stylesheet: url(), @import (also as a string) and so @font-face's src.
    // Lines count from `firstLine`.
    static std::vector<Reference> cssReferences(std::string_view css, int firstLine = 1);

    // Whether a file of this name is checked: HTML, XHTML and CSS.
    static bool checks(std::string_view path);

    // Whether a path in the book names a file of it, without regard to ASCII case, as the res
    // handler matches it. The names the handler also answers stand too: "p0" and "advert" as the
    // window loads them, and a document's name without ".html" (a last part with no dot), as
    // links wrote them before.
    bool found(std::string_view path) const;

    // Checks the references of one file of the book (`path` in its folder, `contents` its bytes).
    void check(const std::string& path, std::string_view contents, Report& report) const;

    // One line for a broken reference: "FILE:LINE: ...", FILE being `shownFile`.
    static std::string message(const Finding& finding, const std::string& shownFile);

private:
    std::set<std::string> files_;  // lower case
};
