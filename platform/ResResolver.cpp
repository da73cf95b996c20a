#include "platform/ResResolver.h"

#include "platform/AsciiText.h"
#include "platform/ResAddress.h"

#include <optional>
#include <stdexcept>

namespace {

using Error = ResResolver::Error;
using Failure = ResResolver::Failure;

constexpr std::string_view addressStart = "res://";

// Why a decoded name can never name a catalogue document, or empty if it can.
std::string_view unusableNameReason(std::string_view name)
{
    if (name.find('/') != std::string_view::npos) return "document name holds a slash";
    if (name.find("..") != std::string_view::npos) return "document name holds \"..\"";
    if (name.find('\0') != std::string_view::npos) return "document name holds NUL";
    return {};
}

}  // namespace

ResResolver::ResResolver(const Catalogue& documents)
{
    for (const auto& [name, bytes] : documents) {
        if (name.empty() || !unusableNameReason(name).empty())
            throw std::invalid_argument("res document name cannot be addressed: " + name);
        for (const Entry& entry : entries_)
            if (AsciiText::equalIgnoringCase(entry.name, name))
                throw std::invalid_argument("res document names differ only in case: " + name);
        entries_.push_back({name, bytes});
    }
}

ResResolver::Result ResResolver::resolve(std::string_view address, std::string_view executablePath) const
{
    if (!AsciiText::startsWithIgnoringCase(address, addressStart))
        return Error{Failure::Malformed, "not a res address"};
    std::string_view rest = address.substr(addressStart.size());

    // A fragment picks a place in the document, not a different one.
    rest = rest.substr(0, rest.find('#'));
    if (rest.find('?') != std::string_view::npos) return Error{Failure::Malformed, "address has a query"};
    if (rest.empty()) return Error{Failure::Malformed, "address has no path"};
    if (rest.front() != '/') return Error{Failure::Forbidden, "address has a host part"};

    // Split while still encoded, so an encoded slash stays inside the name.
    const std::size_t slash = rest.rfind('/');
    const auto module = ResAddress::percentDecoded(rest.substr(0, slash));
    const auto name = ResAddress::percentDecoded(rest.substr(slash + 1));
    if (!module || !name) return Error{Failure::Malformed, "bad percent escape"};

    if (module->empty() || *module != executablePath) return Error{Failure::Forbidden, "address names another file"};
    if (name->empty()) return Error{Failure::NotFound, "no document name"};
    if (const std::string_view reason = unusableNameReason(*name); !reason.empty())
        return Error{Failure::Forbidden, reason};

    for (const Entry& entry : entries_)
        if (AsciiText::equalIgnoringCase(entry.name, *name)) return Document{entry.name, entry.bytes};
    return unknownName();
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
