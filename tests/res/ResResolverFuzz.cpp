// libFuzzer target for the res resolver. Invariant: every address gets an error or
// exactly one catalogue document, byte-identical to that entry. First input byte:
// bit 0 picks the mode, the rest picks an executable path or document name.
//   mode 0: the remaining bytes are an address, resolved for one of a few executables;
//   mode 1: the remaining bytes are an executable path; the address built for it
//           (in the browser's form) must resolve to the chosen document.
#include "platform/ResAddress.h"
#include "platform/ResResolver.h"
#include "tests/res/WebKitAddressForm.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

const std::string p0Bytes = "<html><title>P0</title><p>\x97 \x85 \xAB\xBB</p>\0tail"s;
const std::string advertBytes = "<%@ page %><html>\xCA\xED\xE8\xE3\xE0</html>"s;
const std::string indexBytes = "<html>index</html>"s;

struct Entry {
    std::string_view name;
    const std::string* bytes;
};
const std::array<Entry, 3> catalogue = {{{"P0", &p0Bytes}, {"ADVERT", &advertBytes},
                                         {"Index", &indexBytes}}};

const ResResolver& resolver()
{
    static const ResResolver instance({{"P0", p0Bytes}, {"ADVERT", advertBytes},
                                       {"Index", indexBytes}});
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
        const std::string& bytes = *catalogue[i].bytes;
        if (document.bytes.data() == bytes.data() && document.bytes.size() == bytes.size()
            && std::memcmp(document.bytes.data(), bytes.data(), bytes.size()) == 0
            && document.name == catalogue[i].name) {
            ++matches;
            index = static_cast<int>(i);
        }
    }
    if (matches != 1)
        fail("served bytes are not exactly one catalogue document", input);
    return index;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const unsigned selector = data[0] >> 1;
    const std::string_view rest = input.substr(1);

    if ((data[0] & 1) == 0) {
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
    static constexpr std::array<std::string_view, 4> names = {"p0", "P0", "advert", "iNDEX"};
    const std::size_t wanted = selector % names.size();
    const std::string address = ResAddress::forDocument(rest, names[wanted]);
    const int expected = wanted < 2 ? 0 : static_cast<int>(wanted) - 1;
    if (check(resolver().resolve(WebKitAddressForm::encode(address), rest), input) != expected)
        fail("built address does not round-trip through the browser's form", input);
    if (check(resolver().resolve(address, rest), input) != expected)
        fail("built address does not round-trip", input);
    return 0;
}
