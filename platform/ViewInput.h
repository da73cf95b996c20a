#pragma once
#include <functional>

#include <webkit/webkit.h>

#include "platform/GestureAllowance.h"

// What the reader does in one web view, seen before the page sees it: each click or key press
// allows the page one new window, and F5 loads the page again.
class ViewInput {
public:
    // The view must outlive this. `reload` is called for F5.
    ViewInput(WebKitWebView* view, std::function<void()> reload);
    ~ViewInput();
    ViewInput(const ViewInput&) = delete;
    ViewInput& operator=(const ViewInput&) = delete;

    // True once for each gesture: a window that the page's request may open now.
    bool takeWindow() { return allowance_.take(); }

private:
    static gboolean event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);

    WebKitWebView* view_;
    std::function<void()> reload_;
    GtkEventController* controller_;  // held by the view
    GestureAllowance allowance_;
};
