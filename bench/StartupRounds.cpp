/*
 * Times desktop programs from the outside: a round launches one under a ProcessTree, finds its
 * window through ScreenProbe and polls the screen's pixels until an expected picture appears.
 * waitUntil() drives this polling and turns a condition into milliseconds or nothing, which the
 * round adds to the report as a sample or a miss. A round discards old window events before the
 * launch, reads memory and the loop log where it needs them, and ends the tree on each way out.
 * The rounds share one screen, one pointer and one loop log, so they have to run one after
 * another. Snapshots pile up in memory until writeSnapshots() is called.
 */
#include "StartupRounds.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <X11/keysym.h>

#include "DesignedLayout.h"

namespace {
using Clock = ProcessTree::Clock;

namespace L = DesignedLayout;
// Splits a 0xRRGGBB value into its channels; 0x336699 gives {51, 102, 153}. The shift binds
// tighter than the &, so no brackets are needed.
constexpr Rgb rgb(unsigned colour) { return {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)}; }
constexpr Rect rect(const L::Place& p) { return {p.left, p.top, p.width, p.height}; }

// These must match the pixels on the screen exactly, as the rounds count pixels of these colours
// to tell what is drawn.
constexpr Rgb Slate = rgb(L::Slate);  // the cover, the side panels, the floor's panel
constexpr Rgb Header = rgb(L::Blue);  // the header and footer
constexpr Rgb White = rgb(L::White);

// Where things are in the book's window at its designed size (client coordinates; under
// Xvfb there is no window manager, so the window is its client area).
constexpr int CoverLeft = L::enter.left, CoverTop = L::enter.top, CoverWidth = L::enter.width;
// 8 × 8 is 64 pixels, the number the rounds compare their counts with; a change of this size has
// to change those 64s too.
constexpr Rect CoverSample{CoverLeft + 20, CoverTop + 20, 8, 8};
constexpr Rect HeaderSample{20, 24, 8, 8};
constexpr Rect EntryLabel = rect(L::Label11);       // ">>"
constexpr Rect ReadingArea = rect(L::WebBrowser1);  // the page's place, inside it also once the panel has folded
constexpr int SidePanelLeft = L::Panel6.left, SidePanelRow = CoverTop + 150;  // a row of Panel6 above its text

// MiniBrowser's page area, below its tool bar, and a point inside its address entry.
Rect miniBrowserPage(const Rect& window) { return {window.x, window.y + 60, window.width, window.height - 60}; }
// Relative to the window. 19 falls in the 60 rows above the page area, so a click here does not
// land on the page.
constexpr int MiniBrowserEntryX = 300, MiniBrowserEntryY = 19;

// MiniBrowser's tool bar, the part of its first frame that is always drawn, across a row.
bool toolBarDrawn(const PixelView& row) { return row.countNotBlack() >= row.width() * 9 / 10; }

// Keeps the fraction of a millisecond, and is negative when `to` is before `from`.
double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Moves a rectangle from client to screen coordinates. Only the window's position is used: nothing
// is clipped to its size.
Rect offset(const Rect& r, const Rect& window) { return {window.x + r.x, window.y + r.y, r.width, r.height}; }
}  // namespace

// Options, screen and report are kept by reference and must outlive this object. The X server's
// pid goes into keep_, which is handed to tree.end() at the end of each round.
StartupRounds::StartupRounds(const BenchOptions& options, ScreenProbe& screen, BenchReport& report, pid_t xserver)
    : o_(options), screen_(screen), report_(report), keep_{xserver}
{}

// The full round: launch to cover, a pause, a click on ">>", then page and fold watched side by
// side, an optional link, and memory last, while the program still runs.
void StartupRounds::book(const std::string& label, const std::string& path)
{
    // The references are held while later figure() calls follow, so figure() must leave the
    // figures it has already handed out where they are.
    auto& firstFrame = report_.figure(label, "launch -> cover first frame", "ms");
    auto& painted = report_.figure(label, "click >> -> book painted", "ms");
    auto& folded = report_.figure(label, "click >> -> panel folded", "ms");
    const MemoryFigures memory = memoryFigures(label, "book on show");
    // With an error code file_size() does not throw; if the size can't be read, this round simply
    // adds no sample for it.
    std::error_code sizeUnknown;
    const auto size = std::filesystem::file_size(path, sizeUnknown);
    if (!sizeUnknown) report_.figure(label, "executable size", "MiB").add(size / 1048576.0);

    auto& stall = report_.figure(label, "longest main-loop stall, cover -> book painted", "ms");
    // Before the launch, or a window left over from an earlier round could be taken for this
    // program's.
    screen_.discardEvents();
    ProcessTree tree({path}, o_.log, probeEnvironment());
    std::optional<ScreenProbe::Window> window;
    // The cover's first frame: the cover, the header and the ">>" on it are all drawn.
    const auto cover = waitUntil(tree, tree.launched(), [&] {
        // Kept once found: takeMappedWindow() reports only windows mapped since its last call, so
        // a later poll would not get this one again.
        if (!window) window = screen_.takeMappedWindow();
        // Each view is counted before the next grab, as the cover and header samples have the same
        // size and a view lasts only until the next grab of that size. The two samples must be
        // filled completely; the label needs just 20 white pixels, since its text covers only part
        // of it.
        return window && screen_.grab(offset(CoverSample, window->rect)).count(Slate) == 64 &&
               screen_.grab(offset(HeaderSample, window->rect)).count(Header) == 64 &&
               screen_.grab(offset(EntryLabel, window->rect)).count(White) >= 20;
    });
    if (!cover) {
        firstFrame.miss(), painted.miss(), folded.miss();
        missMemory(memory);
        tree.end(keep_);
        return;
    }
    firstFrame.add(*cover);
    // The clock counts in whole ticks, so the fractional milliseconds are first cut to whole
    // microseconds: 412.7 ms becomes 412700 µs after the launch.
    const auto coverAt = tree.launched() + std::chrono::microseconds(static_cast<long>(*cover * 1000));
    snap(label, "cover", window->rect);

    // The reader takes a moment before entering the book. The pointer comes to ">>" just
    // before the click, so no hint is on show over the page.
    sleepMs(o_.settleMs);
    // Asked again because the window may have moved during the pause; if it can't be found, the
    // place it was mapped at is used.
    const Rect w = screen_.geometry(window->id).value_or(window->rect);
    screen_.movePointer(w.x + EntryLabel.x + EntryLabel.width / 2, w.y + EntryLabel.y + EntryLabel.height / 2);
    sleepMs(30);
    screen_.pressButton(1);
    sleepMs(30);
    const auto click = Clock::now();  // the click is made by the release
    screen_.releaseButton(1);

    std::optional<double> paintedAt, foldedAt;
    // One pixel high, from the panel's left edge to the window's right edge.
    const Rect panelRow{w.x + SidePanelLeft, w.y + SidePanelRow, w.width - SidePanelLeft, 1};
    AreaSettling page(click, quiet());
    // The result is not used: after a timeout or an exit, whichever of the two was seen still
    // counts and only the other is a miss.
    waitUntil(tree, click, [&] {
        // Read before the grabs, so the time spent on the page's look and its snapshot in this
        // same poll is not added to the fold's time.
        const double now = msSince(click, Clock::now());
        // coverGone() makes a grab of its own while the reading area's view is in use. That works
        // as long as the reading area is not 8 × 8 too, because only a grab of the same size ends
        // a view.
        if (!paintedAt && page.look(screen_.grab(offset(ReadingArea, w)), coverGone(w))) {
            // Not `now`, which at this point also includes the time the area had to stay unchanged
            // to count as settled.
            paintedAt = page.settledMs();
            snap(label, "painted", w);
        }
        // Folded: not one pixel of the panel's colour left in a row across where it was.
        if (!foldedAt && screen_.grab(panelRow).count(Slate) == 0) {
            foldedAt = now;
            snap(label, "folded", w);
        }
        return paintedAt && foldedAt;
    });
    paintedAt ? painted.add(*paintedAt) : painted.miss();
    foldedAt ? folded.add(*foldedAt) : folded.miss();
    if (paintedAt)
        stall.add(longestStall(coverAt, click + std::chrono::microseconds(static_cast<long>(*paintedAt * 1000))));
    else
        stall.miss();

    // A link in the page to another of the book's documents, where the run names one.
    if (const auto link = o_.links.find(label); link != o_.links.end()) {
        // The link's position is given relative to the reading area, not to the window.
        auto& linked = report_.figure(label, "click link -> document painted", "ms");
        if (!paintedAt) {
            // Without a painted page there is nothing to click, so the link counts as missed
            // without a try.
            linked.miss();
        } else {
            screen_.movePointer(w.x + ReadingArea.x + link->second.first, w.y + ReadingArea.y + link->second.second);
            sleepMs(30);
            screen_.pressButton(1);
            sleepMs(30);
            const auto followed = Clock::now();
            screen_.releaseButton(1);
            // The old page still fills the area when the polling begins, so its digest is passed
            // along to tell the settling what was there before the click.
            AreaSettling document(followed, quiet(), page.digest());
            const auto at =
                waitUntil(tree, followed, [&] { return document.look(screen_.grab(offset(ReadingArea, w))); });
            if (at) snap(label, "linked", w);
            // `at` only tells whether the document settled in time; the figure itself comes from
            // settledMs().
            at ? linked.add(document.settledMs()) : linked.miss();
        }
    }

    recordMemory(label, tree, memory);
    tree.end(keep_);
}

// Looks for the same picture as book() but without the header sample. When it returns a time,
// `window` is set, and callers rely on that.
std::optional<double> StartupRounds::waitForCover(ProcessTree& tree, std::optional<ScreenProbe::Window>& window)
{
    return waitUntil(tree, tree.launched(), [&] {
        if (!window) window = screen_.takeMappedWindow();
        return window && screen_.grab(offset(CoverSample, window->rect)).count(Slate) == 64 &&
               screen_.grab(offset(EntryLabel, window->rect)).count(White) >= 20;
    });
}

// Unlike book() it makes no settling pause and no pauses around the press, so the click can reach
// the program while it is still starting up behind its cover.
void StartupRounds::earlyClick(const std::string& label, const std::string& path, int delayMs)
{
    const std::string at = " at " + std::to_string(delayMs) + " ms";
    auto& gone = report_.figure(label, "click" + at + " -> cover gone", "ms");
    auto& painted = report_.figure(label, "click" + at + " -> book painted", "ms");
    auto& launchToPainted = report_.figure(label, "launch -> book painted, click" + at, "ms");
    auto& stall = report_.figure(label, "longest main-loop stall, cover -> book painted, click" + at, "ms");
    screen_.discardEvents();
    ProcessTree tree({path}, o_.log, probeEnvironment());
    std::optional<ScreenProbe::Window> window;
    const auto cover = waitForCover(tree, window);
    if (!cover) {
        gone.miss(), painted.miss(), launchToPainted.miss(), stall.miss();
        tree.end(keep_);
        return;
    }
    const auto coverAt = tree.launched() + std::chrono::microseconds(static_cast<long>(*cover * 1000));
    const Rect& w = window->rect;
    // Moved before the wait, so that the click itself is all that is left to do when the moment
    // comes.
    screen_.movePointer(w.x + EntryLabel.x + EntryLabel.width / 2, w.y + EntryLabel.y + EntryLabel.height / 2);
    // Waits for a point in time rather than for a duration, so the polling and pointer work since
    // the cover are part of the delay: cover at 400 ms and a delay of 50 put the click at 450 ms
    // after launch. If that moment has passed, it returns at once.
    std::this_thread::sleep_until(coverAt + std::chrono::milliseconds(delayMs));
    screen_.pressButton(1);
    const auto click = Clock::now();
    screen_.releaseButton(1);
    std::optional<double> goneAt, paintedAt;
    AreaSettling page(click, quiet());
    waitUntil(tree, click, [&] {
        const double now = msSince(click, Clock::now());
        // Comes before the page's look, which is told whether the cover has gone: a cover found
        // gone in this poll counts for the page in the same poll.
        if (!goneAt && coverGone(w)) goneAt = now;
        if (!paintedAt && page.look(screen_.grab(offset(ReadingArea, w)), goneAt.has_value()))
            paintedAt = page.settledMs();
        return goneAt && paintedAt;
    });
    goneAt ? gone.add(*goneAt) : gone.miss();
    if (paintedAt) {
        painted.add(*paintedAt);
        // Launch to click plus click to painted: 450 ms and 300 ms make 750 ms.
        launchToPainted.add(msSince(tree.launched(), click) + *paintedAt);
        stall.add(longestStall(coverAt, click + std::chrono::microseconds(static_cast<long>(*paintedAt * 1000))));
    } else {
        painted.miss(), launchToPainted.miss(), stall.miss();
    }
    tree.end(keep_);
}

// The cover's context menu takes the place of the click. A popup is a window of its own, so its
// mapping and its painting are two separate events.
void StartupRounds::earlyMenu(const std::string& label, const std::string& path, int delayMs)
{
    const std::string at = " at " + std::to_string(delayMs) + " ms";
    auto& mapped = report_.figure(label, "right press" + at + " -> menu mapped", "ms");
    auto& shown = report_.figure(label, "right press" + at + " -> menu painted", "ms");
    screen_.discardEvents();
    ProcessTree tree({path}, o_.log, probeEnvironment());
    std::optional<ScreenProbe::Window> window;
    const auto cover = waitForCover(tree, window);
    if (!cover) {
        mapped.miss(), shown.miss();
        tree.end(keep_);
        return;
    }
    const auto coverAt = tree.launched() + std::chrono::microseconds(static_cast<long>(*cover * 1000));
    const Rect& w = window->rect;
    // On the cover, clear of ">>": the menu opens there, over the cover's colour.
    screen_.movePointer(w.x + CoverSample.x, w.y + CoverSample.y);
    std::this_thread::sleep_until(coverAt + std::chrono::milliseconds(delayMs));
    const auto press = Clock::now();  // the menu opens on the press
    screen_.pressButton(3);
    std::optional<ScreenProbe::Window> menu;
    std::optional<double> mappedAt, paintedAt;
    waitUntil(tree, press, [&] {
        const double now = msSince(press, Clock::now());
        // The assignment is intended: the popup is kept when there is one, and after that the
        // queue is not asked again.
        if (!menu && (menu = screen_.takeMappedPopup())) mappedAt = now;
        // Painted: the middle of the menu (its item) shows neither the cover under it nor the
        // black of a window not yet drawn.
        if (menu && !paintedAt) {
            // A 16 × 8 patch around the menu's centre: for a menu at x = 100 and 200 wide it spans
            // x = 192 to 207.
            const PixelView middle = screen_.grab(
                {menu->rect.x + menu->rect.width / 2 - 8, menu->rect.y + menu->rect.height / 2 - 4, 16, 8});
            // Half of the 128 pixels, 64, must be other than black. The rest may be dark, as the
            // letters of an item can be.
            if (middle.count(Slate) == 0 && middle.countNotBlack() >= 16 * 8 / 2) {
                paintedAt = now;
                // Takes the book's window, not the menu's, so any part of the menu reaching beyond
                // the window is not in the picture.
                snap(label, "menu" + at, w);
            }
        }
        return mappedAt && paintedAt;
    });
    // Only after the polling, so the release can't act on the menu while it is timed. It is done
    // after a timeout as well, or the button would stay down on the X server for the next round.
    screen_.releaseButton(3);
    mappedAt ? mapped.add(*mappedAt) : mapped.miss();
    paintedAt ? shown.add(*paintedAt) : shown.miss();
    tree.end(keep_);
}

// True as soon as one pixel of the sample differs: 63 of 64 in the cover's colour already count as
// gone.
bool StartupRounds::coverGone(const Rect& window)
{
    return screen_.grab(offset(CoverSample, window)).count(Slate) < 64;
}

std::chrono::milliseconds StartupRounds::quiet() const { return std::chrono::milliseconds(o_.quietMs); }

// Despite being const it deletes the loop log, so that stalls of an earlier run are not read as
// this one's. Call it right before a launch and not again until longestStall() has read the log. A
// log that does not exist is no error.
std::vector<std::string> StartupRounds::probeEnvironment() const
{
    std::filesystem::remove(o_.loopLog);
    return {"LD_PRELOAD=" + o_.loopProbe, "BENCH_LOOP_LOG=" + o_.loopLog};
}

// Gives 0 when the log is missing or empty, or when no stall overlaps the span. Reading ends at
// the first entry that is not two numbers.
double StartupRounds::longestStall(Clock::time_point from, Clock::time_point to) const
{
    // Lines of "end length", in nanoseconds of the monotonic clock, which steady_clock reads.
    std::ifstream log(o_.loopLog);
    long long end = 0, length = 0;
    double longest = 0;
    const auto ns = [](Clock::time_point t) -> long long {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    // Only the part within [from, to]: the first frame's own painting holds the loop until the
    // cover is on the screen, and no reader can act on a window before it is shown.
    while (log >> end >> length) {
        // The overlap of the stall with the span. With a span from 500 to 800 ms, a stall of 250
        // ms ending at 600 began at 350 and counts as 600 - 500 = 100 ms. A stall wholly outside
        // gives zero or less and is skipped.
        const long long within = std::min(end, ns(to)) - std::max(end - length, ns(from));
        if (within > 0) longest = std::max(longest, within / 1e6);
    }
    return longest;
}

// Nothing is clicked here: the page is named on the command line, so both times run from the
// launch.
void StartupRounds::miniBrowser()
{
    const std::string label = "MiniBrowser";
    auto& firstFrame = report_.figure(label, "launch -> first frame", "ms");
    auto& painted = report_.figure(label, "launch -> page painted", "ms");
    const MemoryFigures memory = memoryFigures(label, "page on show");

    screen_.discardEvents();
    ProcessTree tree({o_.miniBrowser, "--private", "file://" + o_.page}, o_.log);
    std::optional<ScreenProbe::Window> window;
    std::optional<double> frameAt, paintedAt;
    AreaSettling page(tree.launched(), quiet());
    waitUntil(tree, tree.launched(), [&] {
        if (!window) window = screen_.takeMappedWindow();
        if (!window) return false;
        const Rect& w = window->rect;
        const double now = msSince(tree.launched(), Clock::now());
        // A row one pixel high, 20 pixels down in the tool bar. Nine tenths of it must be other
        // than black: 900 pixels in a window 1000 wide.
        if (!frameAt && toolBarDrawn(screen_.grab({w.x, w.y + 20, w.width, 1}))) {
            frameAt = now;
            snap(label, "first-frame", w);
        }
        // The look is told whether the first frame has been seen, as a window not yet drawn also
        // keeps an unchanging area.
        if (!paintedAt && page.look(screen_.grab(miniBrowserPage(w)), frameAt.has_value())) {
            paintedAt = page.settledMs();
            snap(label, "painted", w);
        }
        return frameAt && paintedAt;
    });
    // Counted by itself, so a page that never settles does not cost the first frame its sample.
    frameAt ? firstFrame.add(*frameAt) : firstFrame.miss();
    if (!paintedAt) {
        painted.miss();
        missMemory(memory);
        tree.end(keep_);
        return;
    }
    painted.add(*paintedAt);
    recordMemory(label, tree, memory);
    tree.end(keep_);
}

// Leaves the launch out of the figure: the browser is brought up on an empty page first, and the
// clock starts at Enter.
void StartupRounds::miniBrowserWarm(const std::string& label, const std::string& page)
{
    auto& painted = report_.figure(label, "Enter -> page painted", "ms");
    screen_.discardEvents();
    ProcessTree tree({o_.miniBrowser, "--private", "about:blank"}, o_.log);
    std::optional<ScreenProbe::Window> window;
    // Warm: the tool bar is drawn and the empty page shown all white.
    const auto ready = waitUntil(tree, tree.launched(), [&] {
        if (!window) window = screen_.takeMappedWindow();
        if (!window) return false;
        const Rect& w = window->rect;
        // Still counted after the tool bar's row is grabbed below; the two differ in height, so
        // that grab does not end this view.
        const PixelView blank = screen_.grab(miniBrowserPage(w));
        return toolBarDrawn(screen_.grab({w.x, w.y + 20, w.width, 1})) &&
               blank.count(White) == blank.width() * blank.height();
    });
    if (!ready) {
        painted.miss();
        tree.end(keep_);
        return;
    }
    sleepMs(o_.settleMs);

    // Into the address entry, everything in it selected, the page's address typed over it.
    const Rect w = screen_.geometry(window->id).value_or(window->rect);
    screen_.movePointer(w.x + MiniBrowserEntryX, w.y + MiniBrowserEntryY);
    screen_.pressButton(1);
    screen_.releaseButton(1);
    sleepMs(50);
    // Control is held while "a" is typed, which selects the entry's text, and must be up again
    // before the address, or its letters would act as shortcuts.
    screen_.pressKey(XK_Control_L);
    screen_.typeText("a");
    screen_.releaseKey(XK_Control_L);
    screen_.typeText("file://" + page);
    sleepMs(100);
    const auto enter = Clock::now();  // the entry is activated by the press
    screen_.pressKey(XK_Return);
    screen_.releaseKey(XK_Return);

    AreaSettling shown(enter, quiet());
    const auto paintedAt = waitUntil(tree, enter, [&] { return shown.look(screen_.grab(miniBrowserPage(w))); });
    if (paintedAt) snap(label, "painted", w);
    paintedAt ? painted.add(shown.settledMs()) : painted.miss();
    tree.end(keep_);
}

// The time for a window with no page in it. One fully coloured patch in the middle is enough, so
// no settling is waited for.
void StartupRounds::floorWindow(const std::string& label, const std::string& path)
{
    auto& firstFrame = report_.figure(label, "launch -> first frame", "ms");
    screen_.discardEvents();
    ProcessTree tree({path}, o_.log);
    std::optional<ScreenProbe::Window> window;
    const auto frame = waitUntil(tree, tree.launched(), [&] {
        if (!window) window = screen_.takeMappedWindow();
        if (!window) return false;
        const Rect& w = window->rect;
        // The 8 × 8 pixels around the centre; in a window 640 wide they start at x = 316.
        return screen_.grab({w.x + w.width / 2 - 4, w.y + w.height / 2 - 4, 8, 8}).count(Slate) == 64;
    });
    if (frame) snap(label, "first-frame", window->rect);
    frame ? firstFrame.add(*frame) : firstFrame.miss();
    tree.end(keep_);
}

// Watches the whole window, since the web view fills it. No separate first frame is looked for, so
// the settling alone decides when the page is painted.
void StartupRounds::webViewFloor(const std::string& label, const std::string& path, const std::string& page)
{
    auto& painted = report_.figure(label, "launch -> page painted", "ms");
    const MemoryFigures memory = memoryFigures(label, "page on show");
    screen_.discardEvents();
    ProcessTree tree({path, page}, o_.log);
    std::optional<ScreenProbe::Window> window;
    AreaSettling shown(tree.launched(), quiet());
    const auto settled = waitUntil(tree, tree.launched(), [&] {
        if (!window) window = screen_.takeMappedWindow();
        if (!window) return false;
        return shown.look(screen_.grab(window->rect));
    });
    // The wait's own time also contains the quiet period, so it serves only as a yes or no.
    const std::optional<double> paintedAt = settled ? std::optional(shown.settledMs()) : std::nullopt;
    if (!paintedAt) {
        painted.miss();
        missMemory(memory);
        tree.end(keep_);
        return;
    }
    snap(label, "painted", window->rect);
    painted.add(*paintedAt);
    recordMemory(label, tree, memory);
    tree.end(keep_);
}

// Writes and then forgets the pictures held in memory, so a second call does not write them again.
// Call it between rounds, where the disk work falls into no measurement.
void StartupRounds::writeSnapshots()
{
    for (const auto& shot : snapshots_) {
        std::ofstream out(shot.path, std::ios::binary | std::ios::trunc);
        // Binary PPM: a text header with width, height and the highest channel value, then three
        // bytes a pixel, row by row from the top, without padding.
        out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
        std::string bytes;
        bytes.reserve(shot.pixels.size() * 3);
        for (const Rgb& p : shot.pixels) {
            bytes += static_cast<char>(p.r);
            bytes += static_cast<char>(p.g);
            bytes += static_cast<char>(p.b);
        }
        out << bytes;
    }
    snapshots_.clear();
}

// The limit runs from `from`, not from the call. The condition may keep state between polls, and
// it is not asked again once it has held.
std::optional<double> StartupRounds::waitUntil(ProcessTree& tree, Clock::time_point from,
                                               const std::function<bool()>& done)
{
    const auto deadline = from + std::chrono::milliseconds(o_.timeoutMs);
    for (;;) {
        // Checked before the deadline and the exit, so the condition is tried at least once and a
        // picture already on screen still counts. The clock is read after the check, so the result
        // includes the time the check took.
        if (done()) return msSince(from, Clock::now());
        if (Clock::now() > deadline || tree.exited()) return std::nullopt;
        sleepMs(o_.pollMs);
    }
}

// Makes a grab of its own, which ends any earlier view of the same size; callers must be done with
// theirs. The same subject and moment give the same file name.
void StartupRounds::snap(const std::string& subject, const std::string& moment, const Rect& area)
{
    // Copied now and written after the round, so the polling is not held up.
    if (o_.snapshots.empty() || round_ != 0) return;
    const PixelView view = screen_.grab(area);
    Snapshot shot{o_.snapshots + "/" + subject + "-" + moment + ".ppm", view.width(), view.height(), {}};
    shot.pixels.reserve(static_cast<std::size_t>(view.width()) * view.height());
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) shot.pixels.push_back(view.at(x, y));
    snapshots_.push_back(std::move(shot));
}

// The order must follow the members of MemoryFigures, as the references are bound by position;
// swapped entries would compile and mix up the figures.
StartupRounds::MemoryFigures StartupRounds::memoryFigures(const std::string& subject, const std::string& when)
{
    return {report_.figure(subject, "USS, " + when, "MiB"), report_.figure(subject, "PSS, " + when, "MiB"),
            report_.figure(subject, "RSS, " + when, "MiB"), report_.figure(subject, "Pss_Anon, " + when, "MiB")};
}

// The tree must still be running, so this comes before tree.end(). Sizes arrive in KiB: 153600
// become 150 MiB. The process list replaces the one from the label's previous round.
void StartupRounds::recordMemory(const std::string& label, ProcessTree& tree, const MemoryFigures& figures)
{
    // Read once the page has been on show for the reader's pause: caches and the fold settle.
    sleepMs(o_.settleMs);
    const auto memory = tree.memory();
    figures.uss.add(memory.ussKiB / 1024.0);
    figures.pss.add(memory.pssKiB / 1024.0);
    figures.rss.add(memory.rssKiB / 1024.0);
    figures.pssAnon.add(memory.pssAnonKiB / 1024.0);
    processes_[label] = memory.processes;
}

// Marks all four, so a failed round shows up in each memory figure and not just in the times.
void StartupRounds::missMemory(const MemoryFigures& figures)
{
    figures.uss.miss(), figures.pss.miss(), figures.rss.miss(), figures.pssAnon.miss();
}
