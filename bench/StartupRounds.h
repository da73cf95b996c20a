#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AreaSettling.h"
#include "BenchOptions.h"
#include "BenchReport.h"
#include "PixelView.h"
#include "ProcessTree.h"
#include "ScreenProbe.h"

// One round of each subject, its figures added to the report: the book (launch to cover,
// ">>" to page and to folded panel, memory, executable size), MiniBrowser with the same page
// (launch to first frame and to page, memory), MiniBrowser warm (already running on
// about:blank: the page's address typed and Enter to page) and the floor windows (launch to
// first frame). Frames are seen in the screen's pixels, polled every few milliseconds.
class StartupRounds {
public:
    StartupRounds(const BenchOptions& options, ScreenProbe& screen, BenchReport& report, pid_t xserver);

    void book(const std::string& label, const std::string& path);
    // The reader clicks ">>" `delayMs` after the cover's first frame: click to cover gone and
    // to book painted, launch to book painted, the longest main-loop stall.
    void earlyClick(const std::string& label, const std::string& path, int delayMs);
    // The reader presses the right button on the cover `delayMs` after its first frame: press
    // to the context menu's window mapped and to the menu painted.
    void earlyMenu(const std::string& label, const std::string& path, int delayMs);
    void miniBrowser();
    void miniBrowserWarm(const std::string& label, const std::string& page);
    void floorWindow(const std::string& label, const std::string& path);
    // A bare window with a web view filling it: launch to the page painted, then memory.
    void webViewFloor(const std::string& label, const std::string& path, const std::string& page);

    // Snapshots are taken in round 0 only, and written by writeSnapshots().
    void setRound(int round) { round_ = round; }
    void writeSnapshots();

    // The processes of each subject's tree when its memory was last read.
    const std::map<std::string, std::vector<std::string>>& processes() const { return processes_; }

private:
    using Clock = ProcessTree::Clock;
    struct Snapshot {
        std::string path;
        int width = 0, height = 0;
        std::vector<Rgb> pixels;
    };

    // Polls the condition until it holds; the milliseconds from `from` by then.
    std::optional<double> waitUntil(ProcessTree& tree, Clock::time_point from, const std::function<bool()>& done);
    // Until the cover with its ">>" is on screen (the window found on the way); ms from launch.
    std::optional<double> waitForCover(ProcessTree& tree, std::optional<ScreenProbe::Window>& window);
    void snap(const std::string& subject, const std::string& moment, const Rect& area);
    struct MemoryFigures {
        Samples &uss, &pss, &rss, &pssAnon;
    };
    // No pixel of the cover's colour left in a sample inside it.
    bool coverGone(const Rect& window);
    // How long an area must stay the same to count as settled.
    std::chrono::milliseconds quiet() const;
    // The book started with the loop probe preloaded, which writes to `loopLog`.
    std::vector<std::string> probeEnvironment() const;
    // The longest stretch of the book's main loop without a return within [from, to], in ms.
    double longestStall(Clock::time_point from, Clock::time_point to) const;
    MemoryFigures memoryFigures(const std::string& subject, const std::string& when);
    void recordMemory(const std::string& label, ProcessTree& tree, const MemoryFigures& figures);
    void missMemory(const MemoryFigures& figures);

    const BenchOptions& o_;
    ScreenProbe& screen_;
    BenchReport& report_;
    std::set<pid_t> keep_;
    std::map<std::string, std::vector<std::string>> processes_;
    std::vector<Snapshot> snapshots_;
    int round_ = 0;
};
