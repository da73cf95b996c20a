#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// What one run of the start-up benchmark measures, and where it writes.
struct BenchOptions {
    int rounds = 10;
    int settleMs = 1000;  // the reader's pause before ">>", and again before memory is read
    int pollMs = 2;
    int quietMs = 500;  // a page has been painted once its area has not changed for so long
    // For a book's label: a point in its first page (from the reading area's top-left corner)
    // that is a link to another of its documents; clicked once the page is painted.
    std::map<std::string, std::pair<int, int>> links;
    int timeoutMs = 20000;
    std::string screen = "1280x1024x24";
    std::vector<std::pair<std::string, std::string>> books;  // label, executable
    std::string miniBrowser = BENCH_MINIBROWSER;
    std::string floorWindow = BENCH_FLOOR;               // cairo, without WebKit
    std::string floorWebKitWindow = BENCH_FLOOR_WEBKIT;  // cairo, linked with WebKit
    std::string floorWebView = BENCH_FLOOR_WEB_VIEW;     // cairo, a web view showing the page
    std::string page = BENCH_PAGE;
    std::string loopProbe = BENCH_LOOP_PROBE;
    std::string loopLog = "bench-loop.log";  // the probe's, for the book launched last
    // The moments after the cover's first frame at which ">>" is clicked for the click-delay
    // curve; empty: no curve.
    std::vector<int> clickDelaysMs = {0, 30, 60, 100, 200, 400};
    // The same for a right press on the cover, to the context menu shown; empty: no curve.
    std::vector<int> menuDelaysMs = {0, 30, 60, 100, 200, 400};
    std::string json = "bench-startup.json";
    std::string log = "bench-startup.log";
    std::string snapshots;  // a folder for what the screen showed at each moment of round 1
    // Growth: the book 1, 10 and 100 times its size instead of the peers, each book with its
    // stored P0, which MiniBrowser loads warm beside it.
    bool growth = false;
    struct GrownBook {
        std::string label, executable, page;
    };
    std::vector<GrownBook> grownBooks() const;

    // Reads the command line; prints the usage and exits with 2 on a mistake.
    static BenchOptions parse(int argc, char** argv);
};
