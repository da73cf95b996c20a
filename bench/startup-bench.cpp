// Start-up, entry into the book and memory of the real executable, measured from outside on
// the benchmark's own X server, side by side with WebKitGTK's MiniBrowser showing the same
// page and with a floor: a bare gtkmm window linked with WebKit. See README.md.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BenchReport.h"
#include "PixelView.h"
#include "ProcessTree.h"
#include "ScreenProbe.h"
#include "XvfbDisplay.h"

namespace {
using Clock = ProcessTree::Clock;

constexpr Rgb Slate{0x73, 0x87, 0xB0};   // the cover, the side panels, the floor's panel
constexpr Rgb Header{0x4E, 0x74, 0xA3};  // the header and footer
constexpr Rgb White{0xFF, 0xFF, 0xFF};

// Where things are in the book's window at its designed size (client coordinates; under
// Xvfb there is no window manager, so the window is its client area).
constexpr int CoverLeft = 201, CoverTop = 57, CoverWidth = 641;
constexpr Rect CoverSample{CoverLeft + 20, CoverTop + 20, 8, 8};
constexpr Rect HeaderSample{20, 24, 8, 8};
constexpr Rect EntryLabel{CoverLeft + 272, CoverTop + 352, 46, 32};  // ">>"
constexpr Rect BookTop{CoverLeft, CoverTop, CoverWidth, 314};         // the page's first lines
constexpr int SidePanelLeft = 842, SidePanelRow = CoverTop + 150;     // a row of Panel6 above its text

// A page counts as painted once the top of its area is mostly light (the page, not the black
// of a window not yet drawn) with this many text-dark pixels on it.
constexpr int PaintedDarkPixels = 3000;
constexpr int DarkLimit = 110, LightLimit = 200;

bool textOnPage(const PixelView& area)
{
    return area.countLight(LightLimit) * 2 >= area.width() * area.height() &&
           area.countDark(DarkLimit) >= PaintedDarkPixels;
}

struct Options {
    int rounds = 10;
    int settleMs = 1000;
    int pollMs = 2;
    int timeoutMs = 20000;
    std::string screen = "1280x1024x24";
    std::vector<std::pair<std::string, std::string>> books;  // label, path
    std::string miniBrowser = BENCH_MINIBROWSER;
    std::string floorWindow = BENCH_FLOOR;
    std::string page = BENCH_PAGE;
    std::string json = "bench-startup.json";
    std::string log = "bench-startup.log";
    std::string snapshots;  // a folder: what the screen showed at each moment of the first round
};

void usage()
{
    std::cerr << "usage: bench-startup [--rounds N] [--book [LABEL=]PATH]... [--minibrowser PATH]\n"
                 "                     [--floor PATH] [--page PATH] [--settle-ms N] [--poll-ms N]\n"
                 "                     [--json PATH] [--log PATH] [--snapshots DIR]\n";
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--rounds") o.rounds = std::atoi(value().c_str());
        else if (arg == "--book") {
            const std::string v = value();
            const auto eq = v.find('=');
            if (eq == std::string::npos) o.books.emplace_back(o.books.empty() ? "book" : "book" + std::to_string(o.books.size() + 1), v);
            else o.books.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--minibrowser") o.miniBrowser = value();
        else if (arg == "--floor") o.floorWindow = value();
        else if (arg == "--page") o.page = value();
        else if (arg == "--settle-ms") o.settleMs = std::atoi(value().c_str());
        else if (arg == "--poll-ms") o.pollMs = std::atoi(value().c_str());
        else if (arg == "--json") o.json = value();
        else if (arg == "--log") o.log = value();
        else if (arg == "--snapshots") o.snapshots = value();
        else {
            usage();
            std::exit(2);
        }
    }
    if (o.books.empty()) o.books.emplace_back("book", BENCH_BOOK);
    if (o.rounds < 1) o.rounds = 1;
    return o;
}

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A copy of what the screen showed, written out as a binary PPM once the round is over.
struct Snapshot {
    std::string path;
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    void write() const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "P6\n" << width << " " << height << "\n255\n";
        std::string bytes;
        bytes.reserve(pixels.size() * 3);
        for (const Rgb& p : pixels) {
            bytes += static_cast<char>(p.r);
            bytes += static_cast<char>(p.g);
            bytes += static_cast<char>(p.b);
        }
        out << bytes;
    }
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Rect offset(const Rect& r, const Rect& window) { return {window.x + r.x, window.y + r.y, r.width, r.height}; }

class Rounds {
public:
    Rounds(const Options& options, ScreenProbe& screen, BenchReport& report, pid_t xserver)
        : o_(options), screen_(screen), report_(report), keep_{xserver}
    {
    }

    // The book: launch → cover, then a click on ">>" → page painted and side panel folded,
    // then the memory of the tree with the book on show.
    void book(const std::string& label, const std::string& path)
    {
        auto& firstFrame = report_.figure(label, "launch -> cover first frame", "ms");
        auto& painted = report_.figure(label, "click >> -> book painted", "ms");
        auto& folded = report_.figure(label, "click >> -> panel folded", "ms");
        auto& pss = report_.figure(label, "PSS, book on show", "MiB");
        auto& peak = report_.figure(label, "peak RSS, book on show", "MiB");

        screen_.discardEvents();
        ProcessTree tree({path}, o_.log);
        std::optional<ScreenProbe::Window> window;
        const auto cover = waitUntil(tree, tree.launched(), [&] {
            if (!window) window = screen_.takeMappedWindow();
            return window && screen_.grab(offset(CoverSample, window->rect)).count(Slate) == 64 &&
                   screen_.grab(offset(HeaderSample, window->rect)).count(Header) == 64 &&
                   screen_.grab(offset(EntryLabel, window->rect)).count(White) >= 20;
        });
        if (!cover) {
            firstFrame.miss(), painted.miss(), folded.miss(), pss.miss(), peak.miss();
            tree.end(keep_);
            return;
        }
        firstFrame.add(*cover);
        snap(label, "cover", window->rect);

        // The reader takes a moment before entering the book.
        sleepMs(o_.settleMs);
        const Rect w = screen_.geometry(window->id).value_or(window->rect);
        screen_.movePointer(w.x + EntryLabel.x + EntryLabel.width / 2, w.y + EntryLabel.y + EntryLabel.height / 2);
        sleepMs(30);
        screen_.pressButton(1);
        sleepMs(30);
        const auto click = Clock::now();
        screen_.releaseButton(1);

        std::optional<double> paintedAt, foldedAt;
        const Rect panelRow{w.x + SidePanelLeft, w.y + SidePanelRow, w.width - SidePanelLeft, 1};
        waitUntil(tree, click, [&] {
            const double now = msSince(click, Clock::now());
            if (!paintedAt && textOnPage(screen_.grab(offset(BookTop, w))))
                paintedAt = now, snap(label, "painted", w);
            if (!foldedAt && screen_.grab(panelRow).count(Slate) == 0) foldedAt = now, snap(label, "folded", w);
            return paintedAt && foldedAt;
        });
        paintedAt ? painted.add(*paintedAt) : painted.miss();
        foldedAt ? folded.add(*foldedAt) : folded.miss();

        recordMemory(label, tree, pss, peak);
        tree.end(keep_);
    }

    // MiniBrowser opening the same stored page from a file.
    void miniBrowser()
    {
        const std::string label = "MiniBrowser";
        auto& firstFrame = report_.figure(label, "launch -> first frame", "ms");
        auto& painted = report_.figure(label, "launch -> page painted", "ms");
        auto& pss = report_.figure(label, "PSS, page on show", "MiB");
        auto& peak = report_.figure(label, "peak RSS, page on show", "MiB");

        screen_.discardEvents();
        ProcessTree tree({o_.miniBrowser, "--private", "file://" + o_.page}, o_.log);
        std::optional<ScreenProbe::Window> window;
        std::optional<double> frameAt, paintedAt;
        waitUntil(tree, tree.launched(), [&] {
            if (!window) window = screen_.takeMappedWindow();
            if (!window) return false;
            const Rect& w = window->rect;
            const double now = msSince(tree.launched(), Clock::now());
            // The tool bar is the part of its first frame that is always drawn.
            if (!frameAt && screen_.grab({w.x, w.y + 20, w.width, 1}).countNotBlack() >= w.width * 9 / 10)
                frameAt = now, snap(label, "first-frame", w);
            if (!paintedAt && textOnPage(screen_.grab({w.x, w.y + 60, w.width, 300})))
                paintedAt = now, snap(label, "painted", w);
            return frameAt && paintedAt;
        });
        frameAt ? firstFrame.add(*frameAt) : firstFrame.miss();
        if (!paintedAt) {
            painted.miss(), pss.miss(), peak.miss();
            tree.end(keep_);
            return;
        }
        painted.add(*paintedAt);
        recordMemory(label, tree, pss, peak);
        tree.end(keep_);
    }

    // The floor: how soon any gtkmm window linked with WebKit can show a coloured panel.
    void floorWindow()
    {
        auto& firstFrame = report_.figure("floor", "launch -> first frame", "ms");
        screen_.discardEvents();
        ProcessTree tree({o_.floorWindow}, o_.log);
        std::optional<ScreenProbe::Window> window;
        const auto frame = waitUntil(tree, tree.launched(), [&] {
            if (!window) window = screen_.takeMappedWindow();
            if (!window) return false;
            const Rect& w = window->rect;
            return screen_.grab({w.x + w.width / 2 - 4, w.y + w.height / 2 - 4, 8, 8}).count(Slate) == 64;
        });
        if (frame) snap("floor", "first-frame", window->rect);
        frame ? firstFrame.add(*frame) : firstFrame.miss();
        tree.end(keep_);
    }

    void setRound(int round) { round_ = round; }

    // Writes the snapshots taken in this round.
    void writeSnapshots()
    {
        for (const auto& s : snapshots_) s.write();
        snapshots_.clear();
    }

    // The processes of each subject's tree when its memory was last read.
    const std::map<std::string, std::vector<std::string>>& processes() const { return processes_; }

private:
    // Polls the condition every few milliseconds; the time from `from` once it holds.
    std::optional<double> waitUntil(ProcessTree& tree, Clock::time_point from, const std::function<bool()>& done)
    {
        const auto deadline = from + std::chrono::milliseconds(o_.timeoutMs);
        for (;;) {
            if (done()) return msSince(from, Clock::now());
            if (Clock::now() > deadline || tree.exited()) return std::nullopt;
            sleepMs(o_.pollMs);
        }
    }

    // Keeps what the window showed at one moment of the first round, when asked to.
    void snap(const std::string& subject, const std::string& moment, const Rect& area)
    {
        if (o_.snapshots.empty() || round_ != 0) return;
        const PixelView view = screen_.grab(area);
        Snapshot shot{o_.snapshots + "/" + subject + "-" + moment + ".ppm", view.width(), view.height(), {}};
        shot.pixels.reserve(static_cast<std::size_t>(view.width()) * view.height());
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x) shot.pixels.push_back(view.at(x, y));
        snapshots_.push_back(std::move(shot));
    }

    void recordMemory(const std::string& label, ProcessTree& tree, Samples& pss, Samples& peak)
    {
        // Memory settles after the first paint (caches, the fold's relayout).
        sleepMs(o_.settleMs);
        const auto memory = tree.memory();
        pss.add(memory.pssKiB / 1024.0);
        peak.add(memory.peakRssKiB / 1024.0);
        processes_[label] = memory.processes;
    }

    const Options& o_;
    ScreenProbe& screen_;
    BenchReport& report_;
    std::set<pid_t> keep_;
    std::map<std::string, std::vector<std::string>> processes_;
    std::vector<Snapshot> snapshots_;
    int round_ = 0;
};

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}
}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    for (const auto& path : {o.miniBrowser, o.floorWindow, o.page}) {
        if (access(path.c_str(), R_OK) != 0) {
            std::cerr << "bench-startup: cannot read " << path << "\n";
            return 2;
        }
    }
    for (const auto& [label, path] : o.books) {
        if (access(path.c_str(), X_OK) != 0) {
            std::cerr << "bench-startup: cannot run " << path << "\n";
            return 2;
        }
    }
    std::ofstream(o.log, std::ios::trunc);  // the subjects' own output, for when something goes wrong

    ProcessTree::adoptOrphans();
    XvfbDisplay xserver(o.screen);
    ScreenProbe screen(xserver.name());
    BenchReport report;
    Rounds rounds(o, screen, report, xserver.pid());

    report.note("rounds", std::to_string(o.rounds));
    report.note("screen", o.screen + " on Xvfb " + xserver.name() + ", no window manager");
    report.note("reader's pause before >> and before memory is read", std::to_string(o.settleMs) + " ms");
    report.note("poll interval", std::to_string(o.pollMs) + " ms");
    for (const auto& [label, path] : o.books) report.note(label, path);
    report.note("MiniBrowser", o.miniBrowser + " --private file://" + o.page);
    report.note("floor", o.floorWindow);

    // Each round runs every subject once; the order turns from round to round, so no subject
    // always runs first (cold caches) or right after a heavy one.
    std::vector<std::function<void()>> subjects;
    for (const auto& [label, path] : o.books) subjects.push_back([&] { rounds.book(label, path); });
    subjects.push_back([&] { rounds.miniBrowser(); });
    subjects.push_back([&] { rounds.floorWindow(); });

    for (int r = 0; r < o.rounds; ++r) {
        std::cerr << "round " << r + 1 << "/" << o.rounds << "\r" << std::flush;
        rounds.setRound(r);
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            subjects[(i + r) % subjects.size()]();
            rounds.writeSnapshots();
            sleepMs(300);  // let the machine go quiet between subjects
        }
    }
    std::cerr << "\n";
    for (const auto& [label, names] : rounds.processes()) report.note(label + " processes", joined(names));

    for (const auto& [label, path] : o.books) {
        report.ratioTarget(label + ": cover first frame / MiniBrowser first frame",
                           {label, "launch -> cover first frame"}, {"MiniBrowser", "launch -> first frame"}, 0.7);
        report.ratioTarget(label + ": cover first frame / floor first frame", {label, "launch -> cover first frame"},
                           {"floor", "launch -> first frame"}, 1.1);
        report.ratioTarget(label + ": >> to painted / MiniBrowser launch to painted",
                           {label, "click >> -> book painted"}, {"MiniBrowser", "launch -> page painted"}, 0.15);
        report.limitTarget(label + ": >> to panel folded (ms)", {label, "click >> -> panel folded"}, 50);
        report.ratioTarget(label + ": PSS / MiniBrowser PSS", {label, "PSS, book on show"},
                           {"MiniBrowser", "PSS, page on show"}, 0.85);
    }

    report.printTable(std::cout);
    std::ofstream json(o.json, std::ios::trunc);
    report.writeJson(json);
    std::cout << "\nfigures written to " << o.json << "\n";
    return 0;
}
