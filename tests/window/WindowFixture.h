#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "TForm1.h"
#include "platform/WebBrowser.h"

// Stands in for the browser area's commands (Navigate, Print) in a test; the window keeps its
// own area for the rest.
class BrowserCommands : public Browser {
public:
    Gtk::Widget& widget() override { throw std::logic_error("only the commands stand in"); }
    void onContextMenu(std::function<void()>) override {}
    std::string shownAddress() const override { return {}; }
    void onShownAddressChanged(std::function<void()>) override {}
    void prewarm() override {}
    void findInPage(const std::string&, std::function<void(unsigned)>) override {}
    void findAgain(bool) override {}
    void endFind() override {}
    double zoomLevel() const override { return 1; }
    void setZoomLevel(double) override {}
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    void goBack() override {}
    void goForward() override {}
    void onHistoryChanged(std::function<void()>) override {}
    void NavigateToHeading(const std::string& address, unsigned) override { Navigate(address); }
};

// A real main window on the test program's own X server, with the means to drive it as a
// reader does (xdotool), to look at its pixels and to read the page in its browser area.
class WindowFixture : public ::testing::Test {
public:
    struct Point {
        int x, y;
    };
    struct Colour {
        int r, g, b;
        bool operator==(const Colour&) const = default;
    };
    // A colour of the layout description (0xRRGGBB).
    static constexpr Colour designed(::Colour c) { return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; }

protected:
    void SetUp() override;
    void TearDown() override;
    // Commands for the window's browser area; null keeps WebBrowser1's own.
    virtual Browser* commands() { return nullptr; }

    static void pump(int ms);
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);
    // Runs a program to its end while the window keeps working; returns its exit status.
    static int run(const std::vector<std::string>& argv);

    // Screen position of a point of an element in any top-level window (default: its centre).
    Point onScreen(Gtk::Widget& element, double x = -1, double y = -1);
    Point onScreen(const char* element, double x = -1, double y = -1) { return onScreen(form->element(element), x, y); }
    // The centre of an element of a window that has just been shown, once its window has its
    // size and place: a new window may still be laid out again after it is mapped.
    Point settledOnScreen(Gtk::Widget& element);
    void click(const char* element, int button = 1);
    void clickAt(Point point, int button = 1, int repeat = 1);
    void press(Point point, int button);  // press only; release with release()
    void release(int button);
    void moveTo(Point point);

    // Gives the window the input focus, where keys go: with no window manager nothing else
    // does. Whether the window took it.
    [[nodiscard]] bool focusWindow();
    // Presses keys as xdotool names them ("Tab", "shift+F10", "ctrl+plus"), one after another.
    void keys(const std::vector<std::string>& names);
    // Types into the find bar. xdotool types letters beyond the keyboard's own by remapping a
    // key, and under load the first of them is now and then lost before the remapping is in
    // place; as a reader would, type the text again then.
    void typeInFindBar(const std::string& text);

    // Where a top-level surface's top-left corner is on the screen.
    static Point surfaceOrigin(GdkSurface* surface);
    // Where the open context menu's item is on the screen.
    Point menuItem();
    // Whether the X server still shows the context menu's window.
    bool menuMapped();
    // Opens the context menu with a right press at the point and chooses its item.
    void chooseMenuItemAt(Point point);

    // A pixel of the screen as it is now.
    Colour pixel(Point point);
    // The pixels of the row at screen y, from x0 (inclusive) to x1 (exclusive).
    std::vector<Colour> row(int y, int x0, int x1);
    // How many pixels in the row at screen y, from x0 (inclusive) to x1 (exclusive), have the colour.
    int countInRow(int y, int x0, int x1, Colour colour);

    // The browser area's page.
    std::string evaluate(const std::string& script);
    // The same in any web view (a separate window's, say).
    static std::string evaluateIn(WebKitWebView* view, const std::string& script);
    std::string pageUrl();
    // How many requests the res: handler has answered (0 before the engine is made).
    unsigned resRequestsSeen() const;
    // Waits until the browser area has finished loading a page whose address ends with `suffix`.
    bool waitForPage(const std::string& suffix, int timeoutMs = 10000);
    // Addresses whose loads were committed in the browser area since the window was made.
    std::vector<std::string> committed;

    std::unique_ptr<TForm1> form;

private:
    gulong loadChanged_ = 0;
};
