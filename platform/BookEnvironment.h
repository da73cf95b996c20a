#pragma once
#include <giomm/applaunchcontext.h>

// What the book sets in its own environment, which WebKit's processes inherit: Mesa's shader
// cache off, since WebKit's EGL start-up would otherwise write it under the reader's cache
// folder and the book keeps nothing between runs. The programs the book starts for the reader
// (mail program, web browser) get the environment the book was given instead.
namespace BookEnvironment {
// Once, at start, before GTK or WebKit run.
void apply();
// Gives a launch context the values the book was given for what apply() changed.
void giveBack(Gio::AppLaunchContext& context);
}  // namespace BookEnvironment
