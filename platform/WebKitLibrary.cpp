#include "platform/WebKitLibrary.h"

#include <stdexcept>
#include <string>

#include <dlfcn.h>

namespace {
void* library()
{
    // Tried again on the next call when it fails.
    static void* const handle = [] {
        void* opened = dlopen(BOOK_WEBKIT_SONAME, RTLD_NOW | RTLD_GLOBAL);
        if (!opened) {
            const std::string problem = std::string("WebKit cannot be loaded: ") + dlerror();
            // Also for whoever started the book from a terminal or a script.
            g_printerr("%s: %s\n", g_get_application_name(), problem.c_str());
            throw std::runtime_error(problem);
        }
        return opened;
    }();
    return handle;
}
}  // namespace

void* WebKitLibrary::function(const char* name)
{
    // Looked up in WebKit and the libraries it brings, not in this program.
    void* found = dlsym(library(), name);
    if (!found) throw std::runtime_error(std::string("WebKit has no ") + name);
    return found;
}

// The headers' inline casts call these by name, so they are functions, each reaching WebKit's own.
extern "C" {
GType webkit_web_view_get_type() { return BOOK_WEBKIT(webkit_web_view_get_type)(); }
GType webkit_navigation_policy_decision_get_type() { return BOOK_WEBKIT(webkit_navigation_policy_decision_get_type)(); }
GType webkit_response_policy_decision_get_type() { return BOOK_WEBKIT(webkit_response_policy_decision_get_type)(); }
}
