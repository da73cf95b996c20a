#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>

#include "platform/Browser.h"
#include "platform/GObjectHolder.h"
#include "platform/SignalConnection.h"
#include "platform/WebEngine.h"

typedef struct _GdkFrameClock GdkFrameClock;
namespace Gtk {
class Label;
}

// The browser area as the window holds it from the start. Its engine, the WebKit web view
// (WebEngine), is made once the area is mapped and its window has painted its first frame:
// WebKit is loaded then, in another thread (WebKitModule), and the engine is made on the main
// loop once it is loaded. A page asked for before then is loaded once the engine exists.
class WebBrowser : public Browser {
public:
    WebBrowser();
    ~WebBrowser() override;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // The area; it holds the engine's view once that is made.
    Gtk::Widget& widget() override { return area_; }
    void Navigate(const std::string& address) override;
    // Makes the engine first if it is not made yet; throws std::runtime_error when it cannot be.
    void Print(Gtk::Window& parent) override;
    void onContextMenu(std::function<void()> handler) override;
    std::string shownAddress() const override;
    void onShownAddressChanged(std::function<void()> handler) override;
    // The empty page starts WebKit's web process.
    void prewarm() override;
    void findInPage(const std::string& text, std::function<void(unsigned matches)> matches) override;
    void findAgain(bool forward) override;
    void endFind() override;
    void findOnceLoaded(const std::string& text, std::function<void(unsigned matches)> matches) override;
    double zoomLevel() const override;
    void setZoomLevel(double level) override;
    // No history before the engine is made.
    bool canGoBack() const override;
    bool canGoForward() const override;
    void goBack() override;
    void goForward() override;
    void onHistoryChanged(std::function<void()> handler) override;
    // A heading asked for before the engine is made is scrolled to once its page has loaded.
    void NavigateToHeading(const std::string& address, unsigned heading) override;

    // For the tests: null (or empty, or none) until the engine is made.
    WebKitWebView* view() const { return engine_ ? engine_->view() : nullptr; }
    std::vector<PageWindow*> separateWindows() const;
    WebEngine* engine() const { return engine_.get(); }
    // For the tests: called on the main loop just before WebKit starts loading in its thread.
    void onLoadStarting(std::function<void()> watcher) { loadStarting_ = std::move(watcher); }

private:
    struct Thunks;  // the frame clock's C signal handlers

    // Throws std::runtime_error when the engine cannot be made.
    void createEngine();
    void afterFirstFrame();
    // Once the module is loaded: the parts the engine needs, then the engine, then its first
    // load (the page asked for or the empty one), each just after a frame of its own.
    void startEngine(unsigned step);
    void firstLoad();
    // Runs `step` once the window's next frame is on the screen (or after a while without one).
    void afterNextFrame(std::function<void()> step);
    void runNextStep();
    // Checks the address (throws BrowserError); whether the engine can load it now, or it waits.
    bool readyFor(const std::string& address);

    Gtk::Box area_;  // first: it holds the view until all that uses the view has gone
    sigc::connection mapped_;
    GObjectHolder<GdkFrameClock> clock_;
    SignalConnection painted_;
    sigc::connection firstFrameWork_;  // what follows the first frame, once the loop is back
    std::vector<Gtk::Label*> texts_;   // the window's texts not on show, still to be laid out
    std::function<void()> loadStarting_;
    bool prewarm_ = false;
    bool firstFrameShown_ = false;        // from then on WebKit is loading or loaded
    std::shared_ptr<void> loading_;       // while WebKit loads in the background
    bool starting_ = false;               // from then until the engine's first load
    bool answered_ = false;               // a frame has shown the page asked for meanwhile
    bool pageAsked_ = false;              // a page has been asked for: no empty page then
    std::optional<std::string> pending_;  // the page asked for before the engine was made, or
                                          // before its first load
    std::function<void()> nextStep_;      // the next part of the engine's start
    SignalConnection nextFrame_;          // the frame it waits for
    sigc::connection nextFrameLate_;      // or the time it waits at most
    std::function<void()> contextMenu_;
    std::function<void()> addressChanged_;
    std::function<void()> historyChanged_;
    std::optional<unsigned> pendingHeading_;  // with pending_
    double zoom_ = 1.0;                       // kept for an engine made later
    std::unique_ptr<WebEngine> engine_;
};
