#pragma once
#include <functional>

// The main window is drawn by GTK's cairo renderer unless GSK_RENDERER names another one. GTK
// then need not prepare OpenGL when it opens the display: on X11 it would load and set up the
// GL stack (on a software GL, with its compiler) only to choose a visual for a renderer that is
// not used.
namespace SoftwareRendering {
// Whether the window is drawn with cairo: GSK_RENDERER unset, empty or "cairo".
bool chosen();

// gtk_init_check(), with GTK's GL support switched off when the window is drawn with cairo
// (through the flag the running GTK understands).
// The switch is in the environment only while GTK starts, so neither WebKit's processes nor
// the programs the book starts (the mail program, the browser) inherit it.
bool initToolkit();

// Runs `start` with GTK's GL support switched off for the processes started meanwhile: WebKit's
// web process paints the book in software (its acceleration is off) and would otherwise set up
// GTK's GL, on a software GL stack, before it can show anything. The switch is in the
// environment only while `start` runs, so no process started later inherits it.
void withoutGlInChildren(const std::function<void()>& start);
}  // namespace SoftwareRendering
