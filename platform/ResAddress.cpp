#include "platform/ResAddress.h"

#include "platform/ExecutablePath.h"

#include <stdexcept>

namespace {

// Length of the well-formed UTF-8 sequence starting at text[at], or 0 if there is none
// (stray continuation bytes, overlong forms, surrogates, code points past U+10FFFF).
std::size_t validSequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

void appendEscaped(std::string& out, unsigned char c)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 0x0F];
}

void appendEncoded(std::string& out, std::string_view text, bool escapeSlash)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool cutsAddress = c == '%' || c == '#' || c == '?' || (escapeSlash && c == '/');
        if (cutsAddress || c < 0x20 || c == 0x7F) {
            appendEscaped(out, c);
            ++i;
            continue;
        }
        const std::size_t length = validSequenceLength(text, i);
        if (length == 0) {
            appendEscaped(out, c);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ResAddress::forDocument(std::string_view executablePath, std::string_view name)
{
    // A relative path would turn its first folder into the address's host.
    if (!executablePath.starts_with('/')) throw std::invalid_argument("res address needs an absolute executable path");
    if (name.empty()) throw std::invalid_argument("res address needs a document name");
    std::string address;
    address.reserve(scheme.size() + 3 + executablePath.size() + 1 + name.size());
    address.append(scheme).append("://");
    appendEncoded(address, executablePath, false);
    address += '/';
    appendEncoded(address, name, true);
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
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}
