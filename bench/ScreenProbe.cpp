/*
 * Observes an X screen and feeds it input. The constructor asks for notice of new top-level
 * windows, which the two take functions then read from one common event queue: what one of them
 * passes over is lost to the other. grab() copies a part of the screen through shared memory and
 * returns a view into it. The input functions go through XTEST and wait until the server has
 * handled each event.
 */
#include "ScreenProbe.h"

#include <stdexcept>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

// One shared segment with the image header that describes it, kept for each grabbed size until the
// probe is destroyed.
struct ScreenProbe::Shm {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
};

ScreenProbe::ScreenProbe(const std::string& name)
{
    display_ = XOpenDisplay(name.c_str());
    if (!display_) throw std::runtime_error("cannot open display " + name);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XShmQueryExtension(display_)) throw std::runtime_error("the X server has no MIT-SHM");
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTEST");
    root_ = DefaultRootWindow(display_);
    screenWidth_ = DisplayWidth(display_, DefaultScreen(display_));
    screenHeight_ = DisplayHeight(display_, DefaultScreen(display_));
    // Map notifications of the root's children: the windows that appear.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // Once this returns, the server has the event selection, so windows mapped from now on are
    // reported.
    XSync(display_, False);
}

ScreenProbe::~ScreenProbe()
{
    for (auto& [size, shm] : images_) {
        // The server lets go of the segment first. XDestroyImage frees only the header of a
        // shared-memory image, so shmdt has to unmap the pixels.
        XShmDetach(display_, &shm->segment);
        XDestroyImage(shm->image);
        shmdt(shm->segment.shmaddr);
        delete shm;
    }
    XCloseDisplay(display_);
}

std::optional<ScreenProbe::Window> ScreenProbe::takeMappedWindow()
{
    // Discards events until one fits. Popups, windows under 200 pixels on either side and windows
    // already gone are dropped, and the rest of the queue waits for the next call.
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != MapNotify || event.xmap.override_redirect) continue;
        if (auto rect = geometry(event.xmap.window); rect && rect->width >= 200 && rect->height >= 200)
            return Window{event.xmap.window, *rect};
    }
    return std::nullopt;
}

std::optional<ScreenProbe::Window> ScreenProbe::takeMappedPopup()
{
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        // Override-redirect windows, such as menus, bypass the window manager; here they are the
        // ones wanted, whatever their size.
        if (event.type != MapNotify || !event.xmap.override_redirect) continue;
        if (auto rect = geometry(event.xmap.window)) return Window{event.xmap.window, *rect};
    }
    return std::nullopt;
}

void ScreenProbe::discardEvents()
{
    // True empties the queue after the round trip, so a later take sees only windows mapped after
    // this call.
    XSync(display_, True);
}

std::optional<Rect> ScreenProbe::geometry(unsigned long window)
{
    // A window that has gone raises an X error; its default handler would end the benchmark.
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    ::Window child = 0;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to the root instead.
    const bool known = XGetWindowAttributes(display_, window, &attributes) &&
                       XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
    // Brings in any outstanding error while the silent handler is still installed.
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (!known) return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

PixelView ScreenProbe::grab(const Rect& wanted)
{
    // Clipped to the screen: XShmGetImage refuses areas outside it.
    Rect area = wanted;
    // An area at x = -10 with width 100 becomes x = 0 with width 90. On a 1280-pixel screen, one
    // at 1200 with width 100 is cut to 80.
    if (area.x < 0) area.width += area.x, area.x = 0;
    if (area.y < 0) area.height += area.y, area.y = 0;
    if (area.x + area.width > screenWidth_) area.width = screenWidth_ - area.x;
    if (area.y + area.height > screenHeight_) area.height = screenHeight_ - area.y;
    // The view's loops do not run at size 0, so its null data is not read by counts or digest;
    // at() must not be called on it.
    if (area.width <= 0 || area.height <= 0) return PixelView(nullptr, 0, 0, 0);

    // The reference lets the new segment be stored in the map directly. Grabs of equal size share
    // one segment, so a later grab overwrites the pixels that an earlier view shows.
    Shm*& shm = images_[{area.width, area.height}];
    if (!shm) {
        shm = new Shm;
        const int screen = DefaultScreen(display_);
        // The image is created without data, since its line length is needed to size the segment.
        shm->image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                                     ZPixmap, nullptr, &shm->segment, area.width, area.height);
        if (!shm->image || shm->image->bits_per_pixel != 32)
            throw std::runtime_error("the benchmark needs a 24-bit screen with 32 bits per pixel");
        shm->segment.shmid = shmget(IPC_PRIVATE, shm->image->bytes_per_line * shm->image->height, IPC_CREAT | 0600);
        shm->segment.shmaddr = shm->image->data = static_cast<char*>(shmat(shm->segment.shmid, nullptr, 0));
        shm->segment.readOnly = False;
        XShmAttach(display_, &shm->segment);
        // Makes sure the server has attached before the segment is marked for removal.
        XSync(display_, False);
        shmctl(shm->segment.shmid, IPC_RMID, nullptr);  // freed once both sides detach
    }
    XShmGetImage(display_, root_, shm->image, area.x, area.y, AllPlanes);
    // bytes_per_line counts bytes and the view counts pixels of four bytes, hence the division.
    return PixelView(reinterpret_cast<const std::uint32_t*>(shm->image->data), area.width, area.height,
                     shm->image->bytes_per_line / 4);
}

void ScreenProbe::movePointer(int x, int y)
{
    // CurrentTime is 0, which XTEST takes as no delay.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
}

void ScreenProbe::pressButton(int button)
{
    // Press and release are separate calls, so a caller can time what happens between them.
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
}

void ScreenProbe::releaseButton(int button)
{
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

void ScreenProbe::sendKey(unsigned long keysym, bool press)
{
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // Code 0 means that no key produces this keysym.
    if (!code) throw std::runtime_error("the keyboard map has no key for keysym " + std::to_string(keysym));
    XTestFakeKeyEvent(display_, code, press, CurrentTime);
    XSync(display_, False);
}

void ScreenProbe::pressKey(unsigned long keysym) { sendKey(keysym, true); }

void ScreenProbe::releaseKey(unsigned long keysym) { sendKey(keysym, false); }

void ScreenProbe::typeText(const std::string& text)
{
    for (const unsigned char c : text) {
        const unsigned long keysym = c;  // printable ASCII keysyms are the characters' codes
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        // Shift is needed when the key's plain level gives something else: for "A" that level is
        // "a", so Shift is held, while "a" matches and goes without. An unmapped character skips
        // Shift and makes sendKey throw.
        const bool shifted = code && XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
        if (shifted) sendKey(XK_Shift_L, true);
        sendKey(keysym, true);
        sendKey(keysym, false);
        if (shifted) sendKey(XK_Shift_L, false);
    }
}
