#include "Mailer.h"

#include "DesktopLauncher.h"
#include "MailNotice.h"
#include "MailtoUri.h"

namespace {
void launch(const std::string& uri, const std::string& recipients)
{
    // No handler, or one that cannot be started: the desktop itself says nothing then.
    if (DesktopLauncher::open(uri)) MailNotice::show(recipients);
}
}  // namespace

void Mailer::compose(const std::string& address, const std::string& subject)
{
    launch(MailtoUri::build(address, subject), address);
}

void Mailer::openLink(const std::string& mailtoUri)
{
    const auto message = MailtoUri::parse(mailtoUri);
    if (!message) return;
    std::string recipients;
    for (const auto& recipient : message->recipients) recipients += (recipients.empty() ? "" : ", ") + recipient;
    launch(MailtoUri::build(*message), recipients);
}
