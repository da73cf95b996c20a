#include "ExternalBrowser.h"

#include <stdexcept>

#include <gdk/gdk.h>
#include <gio/gio.h>

#include "GObjectHolder.h"

namespace {
void launchDefault(const std::string& address)
{
    // The display's launch context lets the started program take the focus.
    GObjectHolder<GdkAppLaunchContext> context;
    if (GdkDisplay* display = gdk_display_get_default())
        context = GObjectHolder<GdkAppLaunchContext>(gdk_display_get_app_launch_context(display));
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(address.c_str(), G_APP_LAUNCH_CONTEXT(context.get()), &error)) {
        const std::string reason = error ? error->message : "";
        g_clear_error(&error);
        throw std::runtime_error("Не удалось открыть адрес " + address + (reason.empty() ? "" : ": " + reason));
    }
}
}  // namespace

void ExternalBrowser::open(const std::string& address) { launchDefault(address); }
