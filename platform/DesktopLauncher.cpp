#include "platform/DesktopLauncher.h"

#include <gdkmm/applaunchcontext.h>
#include <gdkmm/display.h>
#include <giomm/appinfo.h>

#include "platform/BookEnvironment.h"

std::optional<std::string> DesktopLauncher::open(const std::string& uri)
{
    try {
        // The display's launch context lets the started program come up in front; it names
        // no window of ours.
        Glib::RefPtr<Gio::AppLaunchContext> context;
        if (auto display = Gdk::Display::get_default()) context = display->get_app_launch_context();
        if (!context) context = Gio::AppLaunchContext::create();
        BookEnvironment::giveBack(*context);
        if (Gio::AppInfo::launch_default_for_uri(uri, context)) return std::nullopt;
        return std::string();
    } catch (const Glib::Error& error) {
        return std::string(error.what());
    }
}
