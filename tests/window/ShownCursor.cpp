/*
 * Asks the X server through XFixes for the current cursor's image and copies its name before
 * freeing it.
 */
#include "ShownCursor.h"

#include <X11/extensions/Xfixes.h>
#include <gdk/x11/gdkx.h>

std::string shownCursor()
{
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return "";
    std::string name = image->name ? image->name : "";
    XFree(image);
    return name;
}
