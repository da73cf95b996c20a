#include "platform/DesktopLauncher.h"

#include <gdkmm/applaunchcontext.h>
#include <gdkmm/display.h>
#include <giomm/appinfo.h>

#include "platform/BookEnvironment.h"

DesktopLauncher::Result DesktopLauncher::open(const std::string& uri)
{
    try {
        // The display's launch context lets the started program come up in front; it names
        // no window of ours.
        Glib::RefPtr<Gio::AppLaunchContext> context;
        if (auto display = Gdk::Display::get_default()) context = display->get_app_launch_context();
        if (!context) context = Gio::AppLaunchContext::create();
        BookEnvironment::giveBack(*context);
        return Gio::AppInfo::launch_default_for_uri(uri, context) ? Result::Started : Result::NoProgram;
    } catch (const Glib::Error&) {
        // No program, or one that could not start: the caller shows the address instead.
        return Result::NoProgram;
    }
}
