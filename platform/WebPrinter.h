#pragma once
#include <cstddef>
#include <exception>
#include <list>
#include <memory>
#include <string>

#include <sigc++/connection.h>
#include <webkit/webkit.h>

#include "platform/GObjectHolder.h"

// Prints the page on show in one web view through WebKit's print operation, so only the
// document is printed. A print ends after the call that started it: a failure WebKit reports
// then becomes a BrowserError thrown from the main loop, where the application's handler
// shows it.
class WebPrinter {
public:
    explicit WebPrinter(WebKitWebView* view);
    // Ends the prints still running: their signal handlers go, their operations are released.
    ~WebPrinter();
    WebPrinter(const WebPrinter&) = delete;
    WebPrinter& operator=(const WebPrinter&) = delete;

    // Shows the print dialog over `parent` and prints if the reader confirms; returns when
    // the dialog closes.
    void runDialog(GtkWindow* parent);
    // Prints with the given settings and no dialog.
    void print(GtkPrintSettings* settings);
    // Prints to a PDF file (a file: address) with no dialog.
    void printToPdf(const std::string& outputUri);

    // Prints started and not yet over (their operations still held).
    std::size_t inProgress() const { return jobs_.size(); }

private:
    struct Job;
    Job& start();
    void jobEnded();
    void sweep();

    WebKitWebView* view_;
    std::list<std::unique_ptr<Job>> jobs_;
    sigc::connection sweep_;
};
