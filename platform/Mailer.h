#pragma once
#include <string>

// Hands new messages to the desktop's mail program: the user's default handler of mailto:.
// Where no program takes the message, the reader is told so with the address to write to
// and the subject (AddressNotice).
namespace Mailer {

// A new message to `address` with `subject`, as the program itself asks for it.
void compose(const std::string& address, const std::string& subject);

// A mail link of a page: only its recipients, subject and body go to the mail program, and
// only when each recipient is a plain address (MailtoUri::parse); any other link is dropped.
void openLink(const std::string& mailtoUri);

}  // namespace Mailer
