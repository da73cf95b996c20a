#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Browser.h"

// No WebKit header here: the executable that loads the engine does not link WebKit.
typedef struct _WebKitWebView WebKitWebView;
class PageWindow;

// The browser area's engine: one WebKit web view in the program's one web context, made by
// the module that links WebKit (see WebKitModule). Its view exists from the start; the window
// reaches it through WebBrowser, which holds the area until the engine is made.
class WebEngine : public Browser {
public:
    // What the tests look at inside the engine; the window does not use them.
    virtual WebKitWebView* view() const = 0;
    virtual std::vector<PageWindow*> separateWindows() const = 0;
    // Prints to a PDF file (a file: address) with no dialog.
    virtual void printToPdf(const std::string& outputUri) = 0;
    // Prints started and not yet over.
    virtual std::size_t printsInProgress() const = 0;
    // How many requests the res: handler has answered.
    virtual unsigned resRequestsSeen() const = 0;
};

// Where the engines hand what leaves the book: the program's own desktop adapters, so that the
// program keeps one notice of each kind whichever part asked for it.
struct DesktopHandOff {
    void (*openInBrowser)(const std::string& address);
    void (*openMailLink)(const std::string& mailtoUri);
    // The notice that no more separate windows open, with how many are open.
    void (*windowLimit)(unsigned open);
};

// The module's one entry, named BOOK_WEB_ENGINE_FACTORY: a new engine, owned by the caller,
// whose pages hand their outside links and mail links to `desktop`. Throws
// std::runtime_error when the view cannot be made.
using WebEngineFactory = WebEngine*(const DesktopHandOff& desktop);
#define BOOK_WEB_ENGINE_FACTORY "book_web_engine_new"

// Optional, named BOOK_WEB_ENGINE_PREPARE: called once in the thread that loaded the module,
// before any engine is made, for work the first engine would otherwise do on the main loop.
using WebEnginePreparation = void();
#define BOOK_WEB_ENGINE_PREPARE "book_web_engine_prepare"

// Optional, named BOOK_WEB_ENGINE_START_STEP: makes one more part of what the first engine
// needs on the main loop (step 0, 1, ...), so that the window can paint and take input between
// the parts; false once there is nothing left to make before the engine itself.
using WebEngineStartStep = bool(unsigned step);
#define BOOK_WEB_ENGINE_START_STEP "book_web_engine_start_step"
