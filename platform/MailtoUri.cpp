#include "platform/MailtoUri.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/Utf8Text.h"

namespace MailtoUri {
namespace {
constexpr std::string_view Scheme = "mailto:";

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// GLib's g_uri_escape_string would give the same text; this part stays plain C++ so that it
// is built and tested without GLib.
std::string encode(std::string_view text, std::string_view keep)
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

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// RFC 5322's atext, and the letters beyond ASCII that RFC 6532 adds.
bool isAtext(unsigned char c)
{
    return c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Dot-separated words, none empty, each made of `allowed` bytes.
template <typename Allowed>
bool isDotted(std::string_view text, Allowed allowed)
{
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : text)
        if (c != '.' && !allowed(c)) return false;
    return true;
}

// local-part "@" domain, both dot-atoms, the domain a host name (no quoted local part, no
// address literal, no comment, no display name).
bool isPlainAddress(std::string_view address)
{
    const auto at = address.rfind('@');
    if (at == std::string_view::npos || !Utf8Text::isValid(address)) return false;
    const auto local = address.substr(0, at), domain = address.substr(at + 1);
    if (local.size() > 64 || domain.size() > 255) return false;
    if (!isDotted(local, isAtext)) return false;
    if (!isDotted(domain, [](unsigned char c) {
            return c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        }))
        return false;
    for (std::size_t start = 0; start <= domain.size();) {
        const auto end = std::min(domain.find('.', start), domain.size());
        const auto label = domain.substr(start, end - start);
        if (label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        start = end + 1;
    }
    return true;
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Adds each comma-separated address of `list`; false when one is not a plain addr-spec.
bool addRecipients(std::string_view list, std::vector<std::string>& recipients)
{
    if (list.empty()) return true;
    for (std::size_t start = 0; start <= list.size();) {
        const auto end = std::min(list.find(',', start), list.size());
        const std::string address{trimBlanks(decode(list.substr(start, end - start)))};
        if (!isPlainAddress(address)) return false;
        recipients.push_back(address);
        start = end + 1;
    }
    return true;
}

// The body's line breaks, however written, as the CR LF pairs RFC 6068 asks for.
std::string encodeBody(std::string_view body)
{
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r' || body[i] == '\n') {
            out += "%0D%0A";
            if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        } else {
            out += encode(body.substr(i, 1), "");
        }
    }
    return out;
}
}  // namespace

// Unlike g_uri_unescape_string, which gives up on the whole text, a broken escape stays as
// written; a decoded NUL is refused by the callers' checks.
std::string decode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() ? AsciiText::hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? AsciiText::hexValue(text[i + 2]) : -1;
        if (text[i] == '%' && high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string build(std::string_view address, std::string_view subject)
{
    // "@" separates the address's parts; "," would start a second address, "?" the fields,
    // "%" an escape, so those and all else outside the plain characters are encoded.
    std::string uri = std::string(Scheme) + encode(address, "@");
    if (!subject.empty()) uri += "?subject=" + encode(subject, "");
    return uri;
}

std::string build(const Message& message)
{
    std::string uri(Scheme);
    for (std::size_t i = 0; i < message.recipients.size(); ++i) {
        if (i) uri += ',';
        uri += encode(message.recipients[i], "@");
    }
    std::vector<std::string> fields;
    if (!message.subject.empty()) fields.push_back("subject=" + encode(message.subject, ""));
    if (!message.body.empty()) fields.push_back("body=" + encodeBody(message.body));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        uri += i ? '&' : '?';
        uri += fields[i];
    }
    return uri;
}

std::optional<Message> parse(std::string_view uri)
{
    if (!AsciiText::startsWithIgnoringCase(uri, Scheme)) return std::nullopt;
    uri.remove_prefix(Scheme.size());
    uri = uri.substr(0, uri.find('#'));
    const auto fields = uri.find('?');

    Message message;
    if (!addRecipients(trimBlanks(uri.substr(0, fields)), message.recipients)) return std::nullopt;
    bool subjectSeen = false, bodySeen = false;
    for (std::size_t start = fields == std::string_view::npos ? uri.size() : fields + 1; start < uri.size();) {
        const auto end = std::min(uri.find('&', start), uri.size());
        const auto field = uri.substr(start, end - start);
        start = end + 1;
        const auto equals = field.find('=');
        const std::string name = decode(field.substr(0, equals));
        const auto value = equals == std::string_view::npos ? std::string_view{} : field.substr(equals + 1);
        if (AsciiText::equalIgnoringCase(name, "to")) {
            if (!addRecipients(value, message.recipients)) return std::nullopt;
        } else if (AsciiText::equalIgnoringCase(name, "subject") && !subjectSeen) {
            message.subject = decode(value);
            subjectSeen = true;
        } else if (AsciiText::equalIgnoringCase(name, "body") && !bodySeen) {
            message.body = decode(value);
            bodySeen = true;
        }
    }

    if (!Utf8Text::isValid(message.subject) || !Utf8Text::isValid(message.body)) return std::nullopt;
    for (unsigned char c : message.subject)
        if (isControl(c)) return std::nullopt;
    for (unsigned char c : message.body)
        if (isControl(c) && c != '\r' && c != '\n' && c != '\t') return std::nullopt;
    if (build(message).size() > MaxLength) return std::nullopt;
    return message;
}

}  // namespace MailtoUri
