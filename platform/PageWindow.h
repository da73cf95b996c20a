#pragma once
#include <memory>

#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include "platform/GObjectHolder.h"
#include "platform/PageGuard.h"
#include "platform/SignalConnection.h"

// A top-level window of the program that shows one web page in a view related to the one that
// asked for it (so WebKit loads the request, posted fields and all), titled with the page's
// title. It lives apart from the book's window and closes on its own.
class PageWindow : public Gtk::Window {
public:
    // `openSeparate` serves the new windows this page asks for. Closing only hides the window;
    // its owner deletes it afterwards.
    PageWindow(WebKitWebView* initiator, PageGuard::OpenSeparate openSeparate);
    ~PageWindow() override;

    WebKitWebView* view() const { return view_.get(); }

private:
    void updateTitle();

    GObjectHolder<WebKitWebView> view_;
    std::unique_ptr<PageGuard> guard_;
    std::vector<SignalConnection> handlers_;
};
