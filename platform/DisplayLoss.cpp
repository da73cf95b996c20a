/*
 * Formats the farewell line while the display is still open, then registers an Xlib I/O error
 * handler that prints it and ends the process.
 */
#include "platform/DisplayLoss.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

namespace {
// Made before the loss: the handler only writes and exits.
char lostLine[512];

int displayLost(Display*)
{
    const ssize_t written = write(STDERR_FILENO, lostLine, std::strlen(lostLine));
    (void)written;
    // _exit skips exit handlers and static destructors, which could otherwise touch the dead
    // connection.
    _exit(1);
}
}  // namespace

void DisplayLoss::reportWith(const std::string& title)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    std::snprintf(lostLine, sizeof lostLine, "%s: the connection to the display %s was lost; the book has closed.\n",
                  title.c_str(), gdk_display_get_name(display));
    XSetIOErrorHandler(displayLost);
}
