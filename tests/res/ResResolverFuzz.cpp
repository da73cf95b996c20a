// libFuzzer target for the res resolver and the handler's decision on who is served.
// Invariant: every address gets an error or exactly one catalogue file, with that entry's key. First input byte: its
// value modulo 3 picks the mode, the rest (divided by 3) picks an executable path, a document name or which headers a
// request carries.
//   mode 0: the remaining bytes are an address, resolved for one of a few executables;
//   mode 1: the remaining bytes are an executable path; the address built for it
//           (in the browser's form) must resolve to the chosen document;
//   mode 2: the remaining bytes are a request (address, view's address, the program's last
//           load, method, Origin, Referer, split at '\n'); a document goes only to a GET
//           without Origin or with the res documents' own, with no referrer or a res one, for
//           the program's own load or from a view at a res address of the same executable, and
//           a refused request gets exactly the answer for an unknown name.
#include "platform/ResAddress.h"
#include "platform/ResRequestPolicy.h"
#include "platform/ResResolver.h"
#include "tests/res/WebKitAddressForm.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

struct Entry {
    std::string_view name;
    std::string_view key;
};
const std::array<Entry, 4> catalogue = {
    {{"P0", "key:P0"}, {"ADVERT", "key:ADVERT"}, {"Index", "key:Index"}, {"Text/ch.1.html", "key:ch"}}};

const ResResolver& resolver()
{
    static const ResResolver instance = [] {
        ResResolver::Catalogue files;
        for (const Entry& entry : catalogue)
            files.emplace(std::string(entry.name), ResResolver::Entry{std::string(entry.key), {}});
        return ResResolver(files);
    }();
    return instance;
}

const std::array<std::string_view, 3> executables = {
    "/opt/book/Mirandolia",
    "/tmp/My Books/Книга #1/100%/Mirandolia",
    "/home/r/a%2Fb/..x/Mirandolia?",
};

[[noreturn]] void fail(const char* what, std::string_view input)
{
    std::fprintf(stderr, "invariant broken: %s (input %zu bytes)\n", what, input.size());
    std::abort();
}

// Returns the catalogue index of the served document, or -1 for an error.
int check(const ResResolver::Result& result, std::string_view input)
{
    if (const auto* error = std::get_if<ResResolver::Error>(&result)) {
        if (error->reason.empty())
            fail("error without a reason", input);
        return -1;
    }
    const auto& document = std::get<ResResolver::Document>(result);
    int matches = 0;
    int index = -1;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (document.key == catalogue[i].key && document.name == catalogue[i].name) {
            ++matches;
            index = static_cast<int>(i);
        }
    }
    if (matches != 1) fail("served file is not exactly one catalogue entry", input);
    return index;
}

bool startsWithRes(std::string_view text)
{
    if (text.size() < 4 || text[3] != ':') return false;
    for (std::size_t i = 0; i < 3; ++i)
        if ((text[i] | 0x20) != "res"[i]) return false;
    return true;
}

// A res address of a file of the executable, whether or not the file exists.
bool ofExecutable(std::string_view address, std::string_view executable)
{
    if (!startsWithRes(address)) return false;
    const auto path = ResResolver::pathIn(address, executable);
    return std::holds_alternative<std::string>(path) ||
           std::get<ResResolver::Error>(path).failure == ResResolver::Failure::NotFound;
}

void checkRequest(unsigned selector, std::string_view rest, std::string_view input)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find('\n', start);
        fields.push_back(rest.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos || fields.size() == 6) break;
        start = end + 1;
    }
    fields.resize(6);
    const ResRequestPolicy::Request request{
        fields[0], fields[1], fields[2], fields[3],
        selector & 1 ? std::optional<std::string_view>(fields[4]) : std::nullopt,
        selector & 2 ? std::optional<std::string_view>(fields[5]) : std::nullopt,
    };
    const std::string_view executable = executables[(selector >> 2) % executables.size()];
    const auto answer = ResRequestPolicy::answer(resolver(), request, executable);
    check(answer, input);
    if (!ResRequestPolicy::serves(request, executable)) {
        const auto* error = std::get_if<ResResolver::Error>(&answer);
        const auto unknown = std::get<ResResolver::Error>(
            resolver().resolve(ResAddress::forDocument(executable, "no such name"), executable));
        if (!error || error->failure != unknown.failure || error->reason != unknown.reason)
            fail("a refused request is told apart from an unknown name", input);
        return;
    }
    if (request.method != "GET" || (request.origin && *request.origin != "res://"))
        fail("served a request with a body or from a web page's script", input);
    if (request.referrer && !startsWithRes(*request.referrer))
        fail("served a request referred by a web page", input);
    const auto decoded = [](std::string_view address) {
        return ResAddress::percentDecoded(address.substr(0, address.find('#')));
    };
    const bool programsOwn = !request.origin && !request.programLoad.empty() && decoded(request.address) &&
                             decoded(request.address) == decoded(request.programLoad);
    const bool link = ofExecutable(request.viewAddress, executable);
    if (!ofExecutable(request.address, executable) || !(programsOwn || link))
        fail("served a request neither the program's own load nor a link in one of its documents", input);
    const auto resolved = resolver().resolve(request.address, executable);
    if (answer.index() != resolved.index() ||
        (std::holds_alternative<ResResolver::Document>(answer) &&
         std::get<ResResolver::Document>(answer).key != std::get<ResResolver::Document>(resolved).key))
        fail("a served request is answered otherwise than its address resolves", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const unsigned mode = data[0] % 3;
    const unsigned selector = data[0] / 3;
    const std::string_view rest = input.substr(1);

    if (mode == 2) {
        checkRequest(selector, rest, input);
        return 0;
    }
    if (mode == 0) {
        // One address decodes to one path, so at most one executable is served.
        int served = 0;
        for (std::size_t i = 0; i < executables.size(); ++i)
            served += check(resolver().resolve(rest, executables[i]), input) >= 0;
        if (served > 1)
            fail("one address served for two executables", input);
        check(resolver().resolve(rest, executables[selector % executables.size()]), input);
        return 0;
    }

    if (!rest.starts_with('/'))
        return 0;
    static constexpr std::array<std::string_view, 5> names = {"p0", "P0", "advert", "iNDEX", "text/CH.1.html"};
    const std::size_t wanted = selector % names.size();
    const std::string address = ResAddress::forDocument(rest, names[wanted]);
    const int expected = wanted < 2 ? 0 : static_cast<int>(wanted) - 1;
    if (check(resolver().resolve(WebKitAddressForm::encode(address), rest), input) != expected)
        fail("built address does not round-trip through the browser's form", input);
    if (check(resolver().resolve(address, rest), input) != expected)
        fail("built address does not round-trip", input);
    return 0;
}
