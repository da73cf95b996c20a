/*
 * Opens and owns windows for pages, within limits on their number and on file descriptors. open()
 * hands itself to each new window, so one opened from another lands in the same list under the
 * same limits. Hiding a window queues forget(), which deletes it.
 */
#include "platform/SeparateWindows.h"

#include <glibmm/main.h>

#include <dirent.h>
#include <sys/resource.h>

#include "platform/PageGuard.h"
#include "platform/PageWindow.h"

namespace {
// Whether the program may open `wanted` more descriptors and keep `kept` free for the rest.
bool descriptorsLeft(long wanted, long kept)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    long open = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds)) ++open;
        closedir(fds);
    }
    // The count takes in ".", ".." and the directory's own descriptor, so it runs slightly high.
    // With a limit of 1024, 16 wanted and 32 kept, up to 976 entries pass.
    return open + wanted + kept <= static_cast<long>(limit.rlim_cur);
}
}  // namespace

SeparateWindows::SeparateWindows() = default;

SeparateWindows::~SeparateWindows() = default;

WebKitWebView* SeparateWindows::open(WebKitWebView* initiator)
{
    if (windows_.size() >= MaximumWindows || !descriptorsLeft(DescriptorsPerWindow, DescriptorsKept)) {
        PageGuard::desktop().windowLimit(static_cast<unsigned>(windows_.size()));
        return nullptr;
    }
    PageWindow* window =
        windows_
            .emplace_back(std::make_unique<PageWindow>(initiator, [this](WebKitWebView* from) { return open(from); }))
            .get();
    // A closed window is hidden; it is deleted once its own signal has returned.
    window->signal_hide().connect([this, window] {
        // mem_fun on a sigc::trackable drops the queued call if this object goes first; a lambda
        // holding `this` would not be dropped.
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
