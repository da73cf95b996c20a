#pragma once
#include <functional>
#include <string>
#include <utility>

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

// The browser area as the window sees it: its widget and its commands, with the engine behind
// them kept out of the window. A refused command throws BrowserError.
class Browser {
public:
    virtual ~Browser() = default;

    // The area's widget, for the window to place.
    virtual Gtk::Widget& widget() = 0;

    // Returns once the request is accepted; the page loads in the background.
    virtual void Navigate(const std::string& address) = 0;
    // Shows the print dialog for the document on show. A print that fails after the call has
    // returned throws BrowserError from the main loop.
    virtual void Print(Gtk::Window& parent) = 0;

    // Called instead of the engine's own context menu (the menu key in the page, say).
    virtual void onContextMenu(std::function<void()> handler) = 0;

    // Starts the engine's work early: once the area is mapped and its window has painted a
    // frame, an empty page is loaded, unless a page has been asked for by then.
    virtual void prewarm() = 0;

    // Finding and zooming in the page on show.
    // Every match of `text` (case ignored) is highlighted, the first is selected and scrolled
    // into view, and `matches` is then told how many there are.
    virtual void findInPage(const std::string& text, std::function<void(unsigned matches)> matches) = 0;
    // Selects the next (or previous) match, round the page's ends.
    virtual void findAgain(bool forward) = 0;
    // Ends the find: the highlights go and the page stays where it is.
    virtual void endFind() = 0;
    // As findInPage, in the page whose load has just been asked for, once it has loaded.
    virtual void findOnceLoaded(const std::string& text, std::function<void(unsigned matches)> matches)
    {
        findInPage(text, std::move(matches));
    }
    // The zoom of the pages shown, 1 = 100 %; it holds for the rest of the run.
    virtual double zoomLevel() const = 0;
    virtual void setZoomLevel(double level) = 0;

    // The view's own history of the run, as the reader went: back and forward to the pages
    // before and after the one on show, each at the place the reader left it. Nothing of it is
    // kept after the run.
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // Nothing happens when there is no page before (after) the one on show.
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    // Told whenever canGoBack or canGoForward may have changed.
    virtual void onHistoryChanged(std::function<void()> handler) = 0;
    // Navigate, and once the page has loaded its `heading`-th h1, h2 or h3 (from 0, in the
    // document's order) is scrolled to the top of the view: how a heading without an id is reached.
    virtual void NavigateToHeading(const std::string& address, unsigned heading) = 0;
};
