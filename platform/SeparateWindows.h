#pragma once
#include <list>
#include <memory>
#include <vector>

#include <sigc++/trackable.h>
#include <webkit/webkit.h>

class PageWindow;

// The program's windows for pages that cannot go to the reader's web browser (a posted form's
// reply). Each closes on its own; all close with their owner.
class SeparateWindows : public sigc::trackable {
public:
    SeparateWindows();
    ~SeparateWindows();
    SeparateWindows(const SeparateWindows&) = delete;
    SeparateWindows& operator=(const SeparateWindows&) = delete;

    // A new window whose view is related to `initiator`; returns that view for WebKit to load into.
    WebKitWebView* open(WebKitWebView* initiator);

    // The windows open now, oldest first.
    std::vector<PageWindow*> windows() const;

private:
    void forget(PageWindow* window);

    std::list<std::unique_ptr<PageWindow>> windows_;
};
