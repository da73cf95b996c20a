// Start-up, entry into the book and memory of the real executable, measured from outside on
// the benchmark's own X server, side by side with WebKitGTK's MiniBrowser showing the same
// page (launched with it, and warm) and with three floors: a bare gtkmm window drawn with cairo,
// without WebKit, with WebKit linked, and with a web view showing the page. Further books
// (another from the kit, a large one) are measured beside the first, with a link followed in
// each. With --growth: the book 1, 10 and 100 times its size, each beside MiniBrowser warm on
// the same page. See README.md.
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BenchOptions.h"
#include "BenchReport.h"
#include "ProcessTree.h"
#include "ScreenProbe.h"
#include "StartupRounds.h"
#include "XvfbServer.h"

namespace {
std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

const std::string Floor = "floor", FloorWebKit = "floor + WebKit", FloorWebView = "floor + web view",
                  MiniBrowserWarm = "MiniBrowser warm";

void addTargets(BenchReport& report, const std::string& book, const std::vector<int>& clickDelaysMs,
                const std::vector<int>& menuDelaysMs)
{
    report.ratioTarget(book + ": cover first frame / floor first frame", {book, "launch -> cover first frame"},
                       {Floor, "launch -> first frame"}, 1.0);
    report.ratioTarget(book + ": >> to painted / MiniBrowser warm Enter to painted", {book, "click >> -> book painted"},
                       {MiniBrowserWarm, "Enter -> page painted"}, 0.35);
    report.limitTarget(book + ": longest main-loop stall, cover to painted (ms)",
                       {book, "longest main-loop stall, cover -> book painted"}, 50);
    for (const int delay : clickDelaysMs) {
        const std::string at = " at " + std::to_string(delay) + " ms";
        report.limitTarget(book + ": click" + at + " to cover gone (ms)", {book, "click" + at + " -> cover gone"}, 33);
        report.limitTarget(book + ": longest main-loop stall, click" + at + " (ms)",
                           {book, "longest main-loop stall, cover -> book painted, click" + at}, 50);
    }
    for (const int delay : menuDelaysMs) {
        const std::string at = " at " + std::to_string(delay) + " ms";
        report.limitTarget(book + ": right press" + at + " to menu painted (ms)",
                           {book, "right press" + at + " -> menu painted"}, 50);
    }
    if (!clickDelaysMs.empty()) {
        const std::string first = "launch -> book painted, click at " + std::to_string(clickDelaysMs.front()) + " ms";
        report.ratioTarget(book + ": " + first + " / MiniBrowser launch to painted", {book, first},
                           {"MiniBrowser", "launch -> page painted"}, 0.5);
    }
    report.limitTarget(book + ": >> to panel folded (ms)", {book, "click >> -> panel folded"}, 33);
    report.ratioTarget(book + ": USS / MiniBrowser USS", {book, "USS, book on show"},
                       {"MiniBrowser", "USS, page on show"}, 0.3);
    // The least any program showing the page with WebKitGTK holds, to read the USS target by.
    report.ratioTarget(book + ": USS / floor + web view USS", {book, "USS, book on show"},
                       {FloorWebView, "USS, page on show"}, 1.05);
    report.ratio(book + ": Pss_Anon / floor + web view Pss_Anon", {book, "Pss_Anon, book on show"},
                 {FloorWebView, "Pss_Anon, page on show"});
}

// A book other than the first that the run follows a link in: its cover against the first
// book's (a larger book must not bring its cover later), and the link against the first book's ">>".
void addBookTargets(BenchReport& report, const std::string& book, const std::string& first)
{
    report.ratioTarget(book + ": cover first frame / " + first + " cover first frame",
                       {book, "launch -> cover first frame"}, {first, "launch -> cover first frame"}, 1.1);
    report.ratioTarget(book + ": link to painted / " + first + " >> to painted",
                       {book, "click link -> document painted"}, {first, "click >> -> book painted"}, 1.5);
}

void addGrowthTargets(BenchReport& report, const std::vector<BenchOptions::GrownBook>& books)
{
    const std::string& small = books.front().label;
    const std::string& large = books.back().label;
    report.ratioTarget(large + ": >> to painted / " + small + " >> to painted", {large, "click >> -> book painted"},
                       {small, "click >> -> book painted"}, 2);
    for (const auto& book : books)
        report.limitTarget(book.label + ": >> to panel folded (ms)", {book.label, "click >> -> panel folded"}, 33);
}
}  // namespace

int main(int argc, char** argv)
{
    const BenchOptions o = BenchOptions::parse(argc, argv);
    const auto grown = o.grownBooks();
    std::vector<std::string> pages{o.page}, programs{o.miniBrowser, o.floorWindow, o.floorWebKitWindow, o.floorWebView};
    for (const auto& [label, path] : o.books) programs.push_back(path);
    if (o.growth) {
        pages.clear();
        programs = {o.miniBrowser};
        for (const auto& book : grown) pages.push_back(book.page), programs.push_back(book.executable);
    }
    for (const auto& page : pages) {
        if (access(page.c_str(), R_OK) != 0) {
            std::cerr << "bench-startup: cannot read " << page << "\n";
            return 2;
        }
    }
    for (const auto& program : programs) {
        if (access(program.c_str(), X_OK) != 0) {
            std::cerr << "bench-startup: cannot run " << program
                      << (o.growth ? " (bench/run.sh --growth builds it)" : "") << "\n";
            return 2;
        }
    }
    std::ofstream(o.log, std::ios::trunc);  // the subjects' own output, for when something goes wrong

    ProcessTree::adoptOrphans();
    XvfbServer xserver(o.screen);
    ScreenProbe screen(xserver.display());
    BenchReport report;
    StartupRounds rounds(o, screen, report, xserver.pid());

    report.note("rounds", std::to_string(o.rounds));
    report.note("screen", o.screen + " on Xvfb " + xserver.display() + ", no window manager");
    report.note("reader's pause before >> and before memory is read", std::to_string(o.settleMs) + " ms");
    report.note("poll interval", std::to_string(o.pollMs) + " ms");
    // Each round runs every subject once; the order turns from round to round, so no subject
    // always runs first (cold caches) or right after the same one.
    std::vector<std::function<void()>> subjects;
    if (o.growth) {
        for (const auto& book : grown) {
            report.note(book.label, book.executable);
            report.note(MiniBrowserWarm + ", " + book.label,
                        o.miniBrowser + " --private about:blank, then file://" + book.page);
            subjects.push_back([&] { rounds.book(book.label, book.executable); });
            subjects.push_back([&] { rounds.miniBrowserWarm(MiniBrowserWarm + ", " + book.label, book.page); });
        }
    } else {
        for (const auto& [label, path] : o.books) report.note(label, path);
        for (const auto& [label, at] : o.links)
            report.note(label + ": link followed at", std::to_string(at.first) + "," + std::to_string(at.second));
        report.note("MiniBrowser", o.miniBrowser + " --private file://" + o.page);
        report.note(MiniBrowserWarm, o.miniBrowser + " --private about:blank, then file://" + o.page);
        report.note(Floor, o.floorWindow);
        report.note(FloorWebKit, o.floorWebKitWindow);
        report.note(FloorWebView, o.floorWebView + " " + o.page);
        for (const auto& [label, path] : o.books) {
            subjects.push_back([&] { rounds.book(label, path); });
            for (const int delay : o.clickDelaysMs)
                subjects.push_back([&, delay] { rounds.earlyClick(label, path, delay); });
            for (const int delay : o.menuDelaysMs)
                subjects.push_back([&, delay] { rounds.earlyMenu(label, path, delay); });
        }
        subjects.push_back([&] { rounds.miniBrowser(); });
        subjects.push_back([&] { rounds.miniBrowserWarm(MiniBrowserWarm, o.page); });
        subjects.push_back([&] { rounds.floorWindow(Floor, o.floorWindow); });
        subjects.push_back([&] { rounds.floorWindow(FloorWebKit, o.floorWebKitWindow); });
        subjects.push_back([&] { rounds.webViewFloor(FloorWebView, o.floorWebView, o.page); });
    }
    for (int r = 0; r < o.rounds; ++r) {
        std::cerr << "round " << r + 1 << "/" << o.rounds << "\r" << std::flush;
        rounds.setRound(r);
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            subjects[(i + r) % subjects.size()]();
            rounds.writeSnapshots();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the machine go quiet
        }
    }
    std::cerr << "\n";

    for (const auto& [label, names] : rounds.processes()) report.note(label + " processes", joined(names));
    if (o.growth)
        addGrowthTargets(report, grown);
    else
        for (const auto& [label, path] : o.books) {
            addTargets(report, label, o.clickDelaysMs, o.menuDelaysMs);
            if (label != o.books.front().first && o.links.count(label))
                addBookTargets(report, label, o.books.front().first);
        }
    report.printTable(std::cout);
    std::ofstream json(o.json, std::ios::trunc);
    report.writeJson(json);
    std::cout << "\nfigures written to " << o.json << "\n";
    return 0;
}
