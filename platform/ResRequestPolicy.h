#pragma once
#include <optional>
#include <string_view>

#include "platform/ResResolver.h"

// Which requests reaching the res: handler are served: the program's own load of a document
// in a view (the address it last gave the view), and what the book's own documents ask for
// while the view shows one of them: a link to another, and what a document loads (styles,
// images, scripts, fonts, its scripts' requests), the latter sending the document's own res
// origin at most. Everything else a page can make reach the handler - a web page's synchronous
// XMLHttpRequest above all, which carries the page's origin - gets the very answer an unknown
// name gets, without the catalogue being looked at, so that neither an existing document nor
// the executable's real path can be told from a guess.
namespace ResRequestPolicy {
struct Request {
    std::string_view address;                // as WebKit hands it to the handler
    std::string_view viewAddress;            // the requesting view's address as WebKit reports it; empty without a view
    std::string_view programLoad;            // the address the program last gave that view to load, or empty
    std::string_view method;                 // the HTTP method
    std::optional<std::string_view> origin;  // the Origin header, if sent
    std::optional<std::string_view> referrer;  // the Referer header, if sent
};

// The Origin header WebKit sends for a request of one of the book's documents (a font, a
// module script, a script's fetch): the res scheme's, whose documents have no host.
inline constexpr std::string_view DocumentOrigin = "res://";

bool serves(const Request& request, std::string_view executablePath);

// The handler's whole answer: the document, or the resolver's error for a request served,
// and for one refused the same error as for a name that no document has.
ResResolver::Result answer(const ResResolver& resolver, const Request& request, std::string_view executablePath);
}  // namespace ResRequestPolicy
