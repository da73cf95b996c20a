#include "platform/DesktopIdentity.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

void DesktopIdentity::setProgramName(const char* applicationId) { g_set_prgname(applicationId); }

void DesktopIdentity::setWindowClass(const char* applicationId)
{
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_program_class(display, applicationId);
}
