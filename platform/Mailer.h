#pragma once
#include <string>

// Hands mailto: addresses to the desktop's mail program: the user's default handler of
// mailto:, found and started through GIO, with no owner window. Where no program takes the
// address, the reader is told so with the address to write to (MailNotice).
class Mailer {
public:
    // A new message to `address` with `subject`.
    static void compose(const std::string& address, const std::string& subject);
    // A mailto: address as it stands, such as a link in a document.
    static void open(const std::string& mailtoUri);
};
