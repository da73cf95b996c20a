#include "platform/ResRequestPolicy.h"

#include "platform/NavigationPolicy.h"
#include "platform/ResAddress.h"

namespace {
std::string_view withoutFragment(std::string_view address) { return address.substr(0, address.find('#')); }

// The program gives an address as it builds it, WebKit hands it over percent-encoded in its
// own way: the same address decodes to the same text.
bool sameAddress(std::string_view handed, std::string_view given)
{
    if (given.empty()) return false;
    const auto a = ResAddress::percentDecoded(withoutFragment(handed));
    const auto b = ResAddress::percentDecoded(withoutFragment(given));
    return a && b && *a == *b;
}

// A res address of a file in the executable's catalogue, whether or not that file exists.
bool ofExecutable(std::string_view address, std::string_view executablePath)
{
    if (NavigationPolicy::scheme(address) != "res") return false;
    const auto path = ResResolver::pathIn(address, executablePath);
    if (std::holds_alternative<std::string>(path)) return true;
    return std::get<ResResolver::Error>(path).failure == ResResolver::Failure::NotFound;
}
}  // namespace

bool ResRequestPolicy::serves(const Request& request, std::string_view executablePath)
{
    if (request.method != "GET") return false;
    // A web page's script sends its own origin, and a page of an opaque origin "null".
    if (request.origin && *request.origin != DocumentOrigin) return false;
    if (request.referrer && NavigationPolicy::scheme(*request.referrer) != "res") return false;
    if (!ofExecutable(request.address, executablePath)) return false;
    // WebKit reports the view's new address only some time after the load has begun, so the
    // program's own load is known by the address the program gave; it sends no origin.
    if (!request.origin && sameAddress(request.address, request.programLoad)) return true;
    // A link in, or a file loaded by, a document of the same executable that the view shows.
    // While it shows a web page, nothing it asks for is served.
    return ofExecutable(request.viewAddress, executablePath);
}

ResResolver::Result ResRequestPolicy::answer(const ResResolver& resolver, const Request& request,
                                             std::string_view executablePath)
{
    if (!serves(request, executablePath)) return ResResolver::unknownName();
    return resolver.resolve(request.address, executablePath);
}
