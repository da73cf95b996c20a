#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Answers res addresses, as the browser hands them to the scheme handler
// (percent-encoded), with the running executable's own HTML documents.
class ResResolver {
public:
    // Documents go out as stored; no charset, so each document's own declaration decides.
    static constexpr std::string_view mimeType = "text/html";

    struct Document {
        std::string_view name;   // the catalogue's spelling, e.g. "P0"
        std::string_view bytes;  // the catalogue's bytes, unchanged
    };

    enum class Failure {
        NotFound,   // no document of that name
        Forbidden,  // another file, a host part, or a name that tries to leave the catalogue
        Malformed,  // not a res address, bad percent escape, query
    };

    struct Error {
        Failure failure;
        std::string_view reason;  // short, static text for the browser's error page
    };

    using Result = std::variant<Document, Error>;

    // Document name -> stored bytes.
    using Catalogue = std::map<std::string, std::string_view>;

    // The bytes must outlive the resolver; names are copied.
    // Throws std::invalid_argument for a name that could never be addressed (empty,
    // holding "/", ".." or NUL) or for two names that differ only in ASCII case.
    explicit ResResolver(const Catalogue& documents);

    // address: the full address, e.g. "res:///opt/My%20Books/book/p0".
    // executablePath: the running executable's path (ExecutablePath::current()),
    // the only file whose documents are served.
    // A Document's views stay valid while this resolver and the catalogue's bytes live.
    Result resolve(std::string_view address, std::string_view executablePath) const;

    static std::string_view failureName(Failure failure);

    // The answer for a name that no document has.
    static Error unknownName() { return {Failure::NotFound, "no such document"}; }

private:
    struct Entry {
        std::string name;
        std::string_view bytes;
    };
    std::vector<Entry> entries_;
};
