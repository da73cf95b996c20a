#pragma once
#include <optional>
#include <string_view>

#include "platform/ResResolver.h"

// Which requests reaching the res: handler are served: only the loading of a document as the
// page of a view, started by the program (the address it last gave the view) or by a link in
// one of the book's own documents (the view still shows one of them). Everything else a page
// can make reach the handler - a synchronous XMLHttpRequest above all - gets the very answer
// an unknown name gets, without the catalogue being looked at, so that neither an existing
// document nor the executable's real path can be told from a guess.
namespace ResRequestPolicy {
struct Request {
    std::string_view address;                // as WebKit hands it to the handler
    std::string_view viewAddress;            // the requesting view's address as WebKit reports it; empty without a view
    std::string_view programLoad;            // the address the program last gave that view to load, or empty
    std::string_view method;                 // the HTTP method
    std::optional<std::string_view> origin;  // the Origin header, if sent
    std::optional<std::string_view> referrer;  // the Referer header, if sent
};

bool serves(const Request& request);

// The handler's whole answer: the document, or the resolver's error for a request served,
// and for one refused the same error as for a name that no document has.
ResResolver::Result answer(const ResResolver& resolver, const Request& request, std::string_view executablePath);
}  // namespace ResRequestPolicy
