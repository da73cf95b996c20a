#include "MailtoUri.h"

#include <cctype>

namespace {
constexpr std::string_view Scheme = "mailto:";

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool startsWithScheme(std::string_view uri)
{
    if (uri.size() < Scheme.size()) return false;
    for (std::size_t i = 0; i < Scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) != Scheme[i]) return false;
    return true;
}
}  // namespace

std::string MailtoUri::encode(std::string_view text, std::string_view keep)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (unreserved(c) || keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

std::string MailtoUri::decode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string MailtoUri::build(std::string_view address, std::string_view subject)
{
    // "@" separates the address's parts; "," would start a second address, "?" the fields,
    // "%" an escape, so those and all else outside the plain characters are encoded.
    std::string uri = std::string(Scheme) + encode(address, "@");
    if (!subject.empty()) uri += "?subject=" + encode(subject, "");
    return uri;
}

std::string MailtoUri::recipient(std::string_view uri)
{
    if (!startsWithScheme(uri)) return {};
    uri.remove_prefix(Scheme.size());
    return decode(uri.substr(0, uri.find_first_of("?#")));
}
