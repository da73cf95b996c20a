/*
 * Builds the benchmark's settings by letting command-line arguments overwrite the defaults of the
 * struct. After the loop, parse puts the list of books in order and raises values that would be
 * too small. grownBooks relies on that result: it takes the first book as the base size and finds
 * the larger ones in the growth folder.
 */
#include "BenchOptions.h"

#include <cstdlib>
#include <iostream>

namespace {
[[noreturn]] void usage()
{
    std::cerr
        << "usage: bench-startup [--rounds N] [--book [LABEL=]PATH]... [--minibrowser PATH]\n"
           "                     [--floor PATH] [--floor-webkit PATH] [--floor-web-view PATH]\n"
           "                     [--page PATH] [--growth]\n"
           "                     [--settle-ms N] [--poll-ms N] [--json PATH] [--log PATH] [--clicks MS,MS,...|none]\n"
           "                     [--menus MS,MS,...|none]\n"
           "                     [--snapshots DIR] [--quiet-ms N] [--extra-book LABEL=PATH]... [--link LABEL=X,Y]...\n";
    std::exit(2);
}

// Comma-separated milliseconds after the first frame; "none" for no curve.
std::vector<int> delays(const std::string& list)
{
    std::vector<int> ms;
    // For "0,30" the first comma is at 1, so 0 is read and the search goes on at 2. No further
    // comma is found, so min() cuts the end to the list's length and 30 is the last entry.
    for (std::size_t at = 0; list != "none" && at < list.size();) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        ms.push_back(std::stoi(list.substr(at, end - at)));
        at = end + 1;
    }
    return ms;
}
}  // namespace

BenchOptions BenchOptions::parse(int argc, char** argv)
{
    BenchOptions o;
    std::vector<std::pair<std::string, std::string>> extra;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the option's argument, so the loop does not take that argument for an
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        auto number = [&] { return std::atoi(value().c_str()); };
        if (arg == "--rounds") {
            o.rounds = number();
        } else if (arg == "--extra-book") {
            const std::string v = value();
            const auto eq = v.find('=');
            if (eq == std::string::npos) usage();
            extra.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--book") {
            // Without a label the first book is called "book", the next one "book2". A path that
            // itself contains "=" needs a label, as the split is at the first "=".
            const std::string v = value();
            const auto eq = v.find('=');
            if (eq != std::string::npos)
                o.books.emplace_back(v.substr(0, eq), v.substr(eq + 1));
            else
                o.books.emplace_back(o.books.empty() ? "book" : "book" + std::to_string(o.books.size() + 1), v);
        } else if (arg == "--minibrowser") {
            o.miniBrowser = value();
        } else if (arg == "--floor") {
            o.floorWindow = value();
        } else if (arg == "--floor-webkit") {
            o.floorWebKitWindow = value();
        } else if (arg == "--floor-web-view") {
            o.floorWebView = value();
        } else if (arg == "--growth") {
            o.growth = true;
        } else if (arg == "--page") {
            o.page = value();
        } else if (arg == "--settle-ms") {
            o.settleMs = number();
        } else if (arg == "--poll-ms") {
            o.pollMs = number();
        } else if (arg == "--json") {
            o.json = value();
        } else if (arg == "--log") {
            o.log = value();
            o.loopLog = o.log + ".loop";
        } else if (arg == "--clicks") {
            o.clickDelaysMs = delays(value());
        } else if (arg == "--menus") {
            o.menuDelaysMs = delays(value());
        } else if (arg == "--quiet-ms") {
            o.quietMs = number();
        } else if (arg == "--link") {
            const std::string v = value();
            // Searching from npos finds nothing, so a missing "=" leaves comma at npos too. In
            // "a=12,34" atoi stops at the comma and reads 12, then 34 from behind it.
            const auto eq = v.find('='), comma = v.find(',', eq);
            if (eq == std::string::npos || comma == std::string::npos) usage();
            o.links[v.substr(0, eq)] = {std::atoi(v.substr(eq + 1).c_str()), std::atoi(v.substr(comma + 1).c_str())};
        } else if (arg == "--snapshots") {
            o.snapshots = value();
        } else {
            usage();
        }
    }
    // The default book goes in before the extra ones, so that an extra book is not first in the
    // list, the place grownBooks reads.
    if (o.books.empty()) o.books.emplace_back("book", BENCH_BOOK);
    o.books.insert(o.books.end(), extra.begin(), extra.end());
    if (o.rounds < 1) o.rounds = 1;
    if (o.pollMs < 1) o.pollMs = 1;
    return o;
}

std::vector<BenchOptions::GrownBook> BenchOptions::grownBooks() const
{
    // front() needs at least one book, which parse guarantees.
    std::vector<GrownBook> grown{{"1x", books.front().second, page}};
    for (const char* factor : {"10x", "100x"}) {
        const std::string dir = std::string(BENCH_GROWTH_DIR) + "/" + factor;
        grown.push_back({factor, dir + "/" + BENCH_EXECUTABLE_NAME, dir + "/P0"});
    }
    return grown;
}
