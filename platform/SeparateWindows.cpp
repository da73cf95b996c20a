#include "platform/SeparateWindows.h"

#include <glibmm/main.h>

#include "platform/PageWindow.h"

SeparateWindows::SeparateWindows() = default;

SeparateWindows::~SeparateWindows() = default;

WebKitWebView* SeparateWindows::open(WebKitWebView* initiator)
{
    PageWindow* window =
        windows_
            .emplace_back(std::make_unique<PageWindow>(initiator, [this](WebKitWebView* from) { return open(from); }))
            .get();
    // A closed window is hidden; it is deleted once its own signal has returned.
    window->signal_hide().connect([this, window] {
        Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &SeparateWindows::forget), window));
    });
    return window->view();
}

std::vector<PageWindow*> SeparateWindows::windows() const
{
    std::vector<PageWindow*> open;
    for (const auto& window : windows_) open.push_back(window.get());
    return open;
}

void SeparateWindows::forget(PageWindow* window)
{
    windows_.remove_if([window](const std::unique_ptr<PageWindow>& held) { return held.get() == window; });
}
