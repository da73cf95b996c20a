#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <vector>

#include <sigc++/trackable.h>
#include <webkit/webkit.h>

class PageWindow;

// The program's windows for pages that cannot go to the reader's web browser (a posted form's
// reply). Each closes on its own; all close with their owner. Each takes file descriptors of
// the program (and, as WebKit starts one for each, a web process): beyond `MaximumWindows`,
// or when the descriptors left would run short, a new one is refused with a notice.
class SeparateWindows : public sigc::trackable {
public:
    static constexpr std::size_t MaximumWindows = 16;
    // What one more window may take while its web process starts, and what the rest of the
    // program keeps for itself.
    static constexpr long DescriptorsPerWindow = 16;
    static constexpr long DescriptorsKept = 32;

    SeparateWindows();
    ~SeparateWindows();
    SeparateWindows(const SeparateWindows&) = delete;
    SeparateWindows& operator=(const SeparateWindows&) = delete;

    // A new window whose view is related to `initiator`; returns that view for WebKit to load
    // into, or null when it is refused.
    WebKitWebView* open(WebKitWebView* initiator);

    // The windows open now, oldest first.
    std::vector<PageWindow*> windows() const;

private:
    void forget(PageWindow* window);

    std::list<std::unique_ptr<PageWindow>> windows_;
};
