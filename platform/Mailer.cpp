/*
 * Turns the program's own request or a page's mail link into a mailto: address and gives it to the
 * desktop, showing a notice when no program takes it.
 */
#include "platform/Mailer.h"

#include "platform/AddressNotice.h"
#include "platform/DesktopLauncher.h"
#include "platform/MailtoUri.h"

namespace {
void launch(const std::string& uri, const std::string& recipients, const std::string& subject)
{
    // No handler, or one that cannot be started: the desktop itself says nothing then.
    if (DesktopLauncher::open(uri) == DesktopLauncher::Result::NoProgram) AddressNotice::showMail(recipients, subject);
}
}  // namespace

void Mailer::compose(const std::string& address, const std::string& subject)
{
    launch(MailtoUri::build(address, subject), address, subject);
}

void Mailer::openLink(const std::string& mailtoUri)
{
    const auto message = MailtoUri::parse(mailtoUri);
    if (!message) return;
    std::string recipients;
    for (const auto& recipient : message->recipients) recipients += (recipients.empty() ? "" : ", ") + recipient;
    // Built afresh from the parsed message, not passed on as written, so fields that parse() drops
    // stay out.
    launch(MailtoUri::build(*message), recipients, message->subject);
}
