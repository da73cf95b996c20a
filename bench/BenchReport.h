#pragma once
#include <deque>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Samples.h"

// The figures of one run, by subject, in the order they were first recorded, and the targets
// read from their medians. Printed as a table and written as JSON; nothing is asserted.
class BenchReport {
public:
    // The samples of one figure of one subject, created empty on first use.
    Samples& figure(const std::string& subject, const std::string& name, const std::string& unit);
    const Samples* find(const std::string& subject, const std::string& name) const;

    // A fact about the run (rounds, screen, paths), shown above the table and kept in the JSON.
    void note(const std::string& key, const std::string& value);

    // Median of one figure over the median of another must not exceed `limit`.
    void ratioTarget(const std::string& text, std::pair<std::string, std::string> figure,
                     std::pair<std::string, std::string> peer, double limit);
    // Median of one figure must not exceed `limit` (in the figure's unit).
    void limitTarget(const std::string& text, std::pair<std::string, std::string> figure, double limit);
    // Median of one figure over the median of another, shown beside the targets to read them by.
    void ratio(const std::string& text, std::pair<std::string, std::string> figure,
               std::pair<std::string, std::string> peer);

    void printTable(std::ostream& out) const;
    void writeJson(std::ostream& out) const;

private:
    struct Figure {
        std::string subject, name, unit;
        Samples samples;
    };
    struct Target {
        std::string text;
        std::pair<std::string, std::string> figure, peer;  // peer empty: a plain limit
        double limit;  // NaN: a ratio shown without a limit
    };
    struct Reading {
        double value;  // NaN when a figure is missing
        bool met;
    };
    Reading read(const Target& target) const;

    std::deque<Figure> figures_;  // stable addresses for the Samples handed out
    std::vector<std::pair<std::string, std::string>> notes_;
    std::vector<Target> targets_;
};
