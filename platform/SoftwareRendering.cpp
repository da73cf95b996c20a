#include "platform/SoftwareRendering.h"

#include <cstring>
#include <optional>
#include <string>

#include <gtk/gtk.h>

namespace {
// WebKit asks GTK for GL for its own use and says when there is none; its hardware
// acceleration is off in this program anyway (NEVER), so the notice tells the reader nothing.
constexpr const char* WebKitNotice = "Disabled hardware acceleration because GTK failed to initialize GL";

void withoutWebKitNotice(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if (message && std::strncmp(message, WebKitNotice, std::strlen(WebKitNotice)) == 0) return;
    g_log_default_handler(domain, level, message, nullptr);
}
}  // namespace

bool SoftwareRendering::chosen()
{
    const char* renderer = g_getenv("GSK_RENDERER");
    return !renderer || !*renderer || std::strcmp(renderer, "cairo") == 0;
}

bool SoftwareRendering::initToolkit()
{
    if (!chosen()) return gtk_init_check();

    // GTK reads GDK_DEBUG once, as it starts; the reader's own flags are kept beside ours.
    const char* given = g_getenv("GDK_DEBUG");
    const std::optional<std::string> previous = given ? std::optional<std::string>(given) : std::nullopt;
    g_setenv("GDK_DEBUG", previous && !previous->empty() ? (*previous + ":gl-disable").c_str() : "gl-disable", TRUE);
    const bool opened = gtk_init_check();
    if (previous)
        g_setenv("GDK_DEBUG", previous->c_str(), TRUE);
    else
        g_unsetenv("GDK_DEBUG");

    g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, withoutWebKitNotice, nullptr);
    return opened;
}
