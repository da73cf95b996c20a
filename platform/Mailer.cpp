#include "Mailer.h"

#include <gdkmm/applaunchcontext.h>
#include <gdkmm/display.h>
#include <giomm/appinfo.h>

#include "MailNotice.h"
#include "MailtoUri.h"

void Mailer::compose(const std::string& address, const std::string& subject)
{
    open(MailtoUri::build(address, subject));
}

void Mailer::open(const std::string& mailtoUri)
{
    try {
        // The display's launch context lets the mail program come up in front; it names no
        // window of ours.
        Glib::RefPtr<Gio::AppLaunchContext> context;
        if (auto display = Gdk::Display::get_default()) context = display->get_app_launch_context();
        if (Gio::AppInfo::launch_default_for_uri(mailtoUri, context)) return;
    } catch (const Glib::Error&) {
    }
    // No handler, or one that cannot be started: the desktop itself says nothing then.
    MailNotice::show(MailtoUri::recipient(mailtoUri));
}
