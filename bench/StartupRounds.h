#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "BenchReport.h"
#include "PixelView.h"
#include "ProcessTree.h"
#include "ScreenProbe.h"

// One round of each subject, its figures added to the report: the book (launch to cover,
// ">>" to page and to folded panel, memory), MiniBrowser with the same page (launch to first
// frame and to page, memory) and the floor window (launch to first frame). Frames are seen in
// the screen's pixels, polled every few milliseconds.
class StartupRounds {
public:
    StartupRounds(const BenchOptions& options, ScreenProbe& screen, BenchReport& report, pid_t xserver);

    void book(const std::string& label, const std::string& path);
    void miniBrowser();
    void floorWindow();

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
    void snap(const std::string& subject, const std::string& moment, const Rect& area);
    void recordMemory(const std::string& label, ProcessTree& tree, Samples& pss, Samples& peak);

    const BenchOptions& o_;
    ScreenProbe& screen_;
    BenchReport& report_;
    std::set<pid_t> keep_;
    std::map<std::string, std::vector<std::string>> processes_;
    std::vector<Snapshot> snapshots_;
    int round_ = 0;
};
