#pragma once
#include <webkit/webkit.h>

// Serves the book's own files to WebKit under res: addresses, each with its content type.
class ResScheme {
public:
    // Registers the scheme on the context and marks it local and display-isolated, so that
    // no web page can frame, fetch, script, redirect to or navigate into the documents.
    static void install(WebKitWebContext* context);

    // The program is about to load `address` in the view: a load of its own, which the
    // handler serves although WebKit goes on reporting the view's previous address for a while.
    static void programLoads(WebKitWebView* view, const char* address);

    // How many requests the handler has answered; for tests that check nothing else reached it.
    static unsigned requestsSeen();

private:
    static void handle(WebKitURISchemeRequest* request, gpointer);
};
