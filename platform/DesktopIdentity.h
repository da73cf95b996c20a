#pragma once

// The one name the desktop knows the book by: its application id is the program name, the
// X11 window class and (through GtkApplication) the Wayland app_id, the icon's name and the
// desktop entry's name, so docks, menus and startup notification match the window to its entry.
namespace DesktopIdentity {
// Before the toolkit opens the display.
void setProgramName(const char* applicationId);
// Once the display is open: on X11 the window class (WM_CLASS) is the id as well.
void setWindowClass(const char* applicationId);
}  // namespace DesktopIdentity
