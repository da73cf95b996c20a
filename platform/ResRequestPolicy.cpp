#include "platform/ResRequestPolicy.h"

#include "platform/NavigationPolicy.h"
#include "platform/ResAddress.h"

namespace {
std::string_view withoutFragment(std::string_view address) { return address.substr(0, address.find('#')); }

// "res://<module>/": everything before the document name.
std::string_view folderOf(std::string_view address)
{
    address = withoutFragment(address);
    const std::size_t slash = address.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : address.substr(0, slash + 1);
}
// The program gives an address as it builds it, WebKit hands it over percent-encoded in its
// own way: the same address decodes to the same text.
bool sameAddress(std::string_view handed, std::string_view given)
{
    if (given.empty()) return false;
    const auto a = ResAddress::percentDecoded(withoutFragment(handed));
    const auto b = ResAddress::percentDecoded(withoutFragment(given));
    return a && b && *a == *b;
}
}  // namespace

bool ResRequestPolicy::serves(const Request& request)
{
    // A page's script or form sends an Origin; a navigation by a link or by the program sends none.
    if (request.method != "GET" || request.origin) return false;
    if (request.referrer && NavigationPolicy::scheme(*request.referrer) != "res") return false;
    if (NavigationPolicy::scheme(request.address) != "res") return false;
    // WebKit reports the view's new address only some time after the load has begun, so the
    // program's own load is known by the address the program gave.
    if (sameAddress(request.address, request.programLoad)) return true;
    // A link in a document of the same executable that the view shows. While it shows a web
    // page, nothing it asks for is served.
    const std::string_view folder = folderOf(request.address);
    return !folder.empty() && NavigationPolicy::scheme(request.viewAddress) == "res" &&
           folderOf(request.viewAddress) == folder;
}

ResResolver::Result ResRequestPolicy::answer(const ResResolver& resolver, const Request& request,
                                             std::string_view executablePath)
{
    if (!serves(request)) return ResResolver::unknownName();
    return resolver.resolve(request.address, executablePath);
}
