#pragma once
#include <exception>
#include <functional>
#include <memory>

#include "platform/WebEngine.h"

// The one way to WebKit. The adapters that use WebKit are built into a module of their own,
// linked against WebKit as any library is, and the module is carried inside the executable.
// It is loaded from memory when the first engine is made, with every symbol of the module,
// of WebKit and of the libraries they bring bound then: a name missing from the installed
// WebKit stops the load with one message instead of failing at its first call. The program
// itself does not link WebKit: binding WebKit's symbols at start would delay the cover by
// tens of milliseconds, and the cover needs none of them.
namespace WebKitModule {
// Loads the module once; after a failure the next call tries again. Throws
// std::runtime_error("WebKit cannot be loaded: ...") with the loader's reason, which is also
// written to standard error.
void load();

// Whether load() has succeeded.
bool loaded();

// Loads the module in a thread of its own, so that the main loop goes on answering the reader
// meanwhile; `done` is called on the main loop afterwards, with the failure if there was one,
// unless the returned handle has been dropped by then. Loading WebKit's libraries runs their
// constructors, and libsoup's calls g_module_open: the load goes through GModule, whose lock
// it holds, so that no other thread's g_module_open can be waiting for the loader meanwhile.
std::shared_ptr<void> loadInBackground(std::function<void(std::exception_ptr failure)> done);

// Returns once no load started by loadInBackground is running. The program calls it before it
// ends: exit's destructors must not run beside WebKit's constructors in the loading thread.
void waitForBackgroundLoads();

// Makes one more part of what the first engine needs (step 0, 1, ... on the main loop, once
// the module is loaded); false once nothing is left but the engine itself.
bool startStep(unsigned step);

// A new engine from the loaded module (loading it first); throws as load() does, or
// std::runtime_error when the view cannot be made.
std::unique_ptr<WebEngine> newEngine();
}  // namespace WebKitModule
