// Start-up, entry into the book and memory of the real executable, measured from outside on
// the benchmark's own X server, side by side with WebKitGTK's MiniBrowser showing the same
// page and with a floor: a bare gtkmm window linked with WebKit. See README.md.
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

void addTargets(BenchReport& report, const std::string& book)
{
    report.ratioTarget(book + ": cover first frame / MiniBrowser first frame", {book, "launch -> cover first frame"},
                       {"MiniBrowser", "launch -> first frame"}, 0.7);
    report.ratioTarget(book + ": cover first frame / floor first frame", {book, "launch -> cover first frame"},
                       {"floor", "launch -> first frame"}, 1.1);
    report.ratioTarget(book + ": >> to painted / MiniBrowser launch to painted", {book, "click >> -> book painted"},
                       {"MiniBrowser", "launch -> page painted"}, 0.15);
    report.limitTarget(book + ": >> to panel folded (ms)", {book, "click >> -> panel folded"}, 50);
    report.ratioTarget(book + ": PSS / MiniBrowser PSS", {book, "PSS, book on show"},
                       {"MiniBrowser", "PSS, page on show"}, 0.85);
}
}  // namespace

int main(int argc, char** argv)
{
    const BenchOptions o = BenchOptions::parse(argc, argv);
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
    XvfbServer xserver(o.screen);
    ScreenProbe screen(xserver.display());
    BenchReport report;
    StartupRounds rounds(o, screen, report, xserver.pid());

    report.note("rounds", std::to_string(o.rounds));
    report.note("screen", o.screen + " on Xvfb " + xserver.display() + ", no window manager");
    report.note("reader's pause before >> and before memory is read", std::to_string(o.settleMs) + " ms");
    report.note("poll interval", std::to_string(o.pollMs) + " ms");
    for (const auto& [label, path] : o.books) report.note(label, path);
    report.note("MiniBrowser", o.miniBrowser + " --private file://" + o.page);
    report.note("floor", o.floorWindow);

    // Each round runs every subject once; the order turns from round to round, so no subject
    // always runs first (cold caches) or right after the same one.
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
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the machine go quiet
        }
    }
    std::cerr << "\n";

    for (const auto& [label, names] : rounds.processes()) report.note(label + " processes", joined(names));
    for (const auto& [label, path] : o.books) addTargets(report, label);
    report.printTable(std::cout);
    std::ofstream json(o.json, std::ios::trunc);
    report.writeJson(json);
    std::cout << "\nfigures written to " << o.json << "\n";
    return 0;
}
