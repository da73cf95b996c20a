#include "platform/DesktopIdentity.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

void DesktopIdentity::setProgramName(const char* applicationId) { g_set_prgname(applicationId); }

void DesktopIdentity::setWindowClass(const char* applicationId)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    // GTK 4.18 deprecates its X11 calls and offers nothing in their place: without this the
    // class would be the program name with a capital first letter, which matches no entry.
#if GTK_CHECK_VERSION(4, 18, 0)
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
#endif
    gdk_x11_display_set_program_class(display, applicationId);
#if GTK_CHECK_VERSION(4, 18, 0)
    G_GNUC_END_IGNORE_DEPRECATIONS
#endif
}
