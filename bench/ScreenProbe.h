#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "PixelView.h"

struct _XDisplay;
struct _XImage;

// The benchmark's eyes and hands on its X server: which top-level windows appear, what the
// screen shows (grabbed through shared memory), and pointer input through XTest.
class ScreenProbe {
public:
    explicit ScreenProbe(const std::string& display);
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    struct Window {
        unsigned long id = 0;
        Rect rect;  // on the screen
    };
    // The first ordinary top-level window of at least 200 × 200 mapped since the last call
    // (popups and tooltips are override-redirect and never count).
    std::optional<Window> takeMappedWindow();
    // The first popup (an override-redirect window: a menu, a hint) mapped since the last call.
    std::optional<Window> takeMappedPopup();
    // Forgets the windows mapped so far.
    void discardEvents();
    // Where the window is now; nothing once it has gone.
    std::optional<Rect> geometry(unsigned long window);

    // The screen area as it is now; the view is valid until the next grab of the same size.
    PixelView grab(const Rect& area);

    void movePointer(int x, int y);
    void pressButton(int button);
    void releaseButton(int button);
    // One key pressed or released, by keysym (XK_Return, XK_Control_L, ...).
    void pressKey(unsigned long keysym);
    void releaseKey(unsigned long keysym);
    // Types printable ASCII text key by key, with Shift where the keyboard map asks for it.
    void typeText(const std::string& text);

private:
    struct Shm;
    void sendKey(unsigned long keysym, bool press);

    _XDisplay* display_;
    unsigned long root_;
    int screenWidth_, screenHeight_;
    std::map<std::pair<int, int>, Shm*> images_;
};
