#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// mailto: addresses as RFC 6068 writes them: the text is taken as UTF-8 and every byte that
// may not stand for itself is percent-encoded (a blank as %20, never "+").
namespace MailtoUri {

// What a mail link may ask of the mail program: a new message to these recipients, with this
// subject and body; nothing else reaches it.
struct Message {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
};

// The longest address handed on; a link that would need more is refused.
constexpr std::size_t MaxLength = 8192;

// "mailto:" + address + "?subject=" + subject (no subject part when it is empty).
std::string build(std::string_view address, std::string_view subject);

// A message as its address: the recipients, then its subject and body where they are given.
std::string build(const Message& message);

// A mail link from a page taken apart: its recipients (the address part and any "to" field,
// each a plain addr-spec such as name@host.example), its first subject and its first body,
// decoded. Other fields (cc, bcc, attach, any header) are dropped. Null when it is no mailto:
// address, a recipient is not a plain addr-spec, the subject holds a control character, the
// body one other than a line break or a tab, any text is not UTF-8, or the message's address
// would be longer than MaxLength.
std::optional<Message> parse(std::string_view uri);

// Percent-decoded text; an escape that is not "%" and two hexadecimal digits stays as written.
std::string decode(std::string_view text);

}  // namespace MailtoUri
