/*
 * Joins an executable path and a document name into one res address, and decodes percent escapes.
 * forDocument() checks both parts before it builds anything, then passes each through
 * appendEncoded(), which copies well-formed characters and escapes the rest byte by byte. As a
 * literal "%" is itself escaped, percentDecoded() brings back the exact text that was encoded.
 */
#include "platform/ResAddress.h"

#include "platform/AsciiText.h"
#include "platform/ExecutablePath.h"
#include "platform/Utf8Text.h"

#include <stdexcept>

namespace {

// The high four bits come first: "#" is 0x23 and gives "%23".
void appendEscaped(std::string& out, unsigned char c)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 0x0F];
}

void appendEncoded(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool cutsAddress = c == '%' || c == '#' || c == '?';
        if (cutsAddress || c < 0x20 || c == 0x7F) {
            appendEscaped(out, c);
            ++i;
            continue;
        }
        // A byte of no well-formed character goes alone, so the next one may start one.
        const Utf8Text::Character character = Utf8Text::decode(text, i);
        if (character.fault != Utf8Text::Fault::None) {
            appendEscaped(out, c);
            ++i;
            continue;
        }
        out.append(text.substr(i, character.length));
        i += character.length;
    }
}

}  // namespace

std::string ResAddress::forDocument(std::string_view executablePath, std::string_view name)
{
    // A relative path would turn its first folder into the address's host.
    if (!executablePath.starts_with('/')) throw std::invalid_argument("res address needs an absolute executable path");
    // "Text/ch.1.html" is checked as "Text" and "ch.1.html". An empty name and a leading, trailing
    // or doubled slash each yield an empty part, and so throw.
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..")
            throw std::invalid_argument("res address needs a document name without empty, \".\" or \"..\" parts");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::string address;
    address.reserve(scheme.size() + 3 + executablePath.size() + 1 + name.size());
    address.append(scheme).append("://");
    appendEncoded(address, executablePath);
    address += '/';
    appendEncoded(address, name);
    return address;
}

std::string ResAddress::forRunningExecutable(std::string_view name)
{
    return forDocument(ExecutablePath::current(), name);
}

std::optional<std::string> ResAddress::percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs three characters counting the "%", so "%4" at the end fails.
        if (text.size() - i < 3) return std::nullopt;
        const int high = AsciiText::hexValue(text[i + 1]);
        const int low = AsciiText::hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%C3" gives 12 * 16 + 3 = 195, one raw byte; the result is not checked for valid UTF-8.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}
