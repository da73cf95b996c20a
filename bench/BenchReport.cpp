/*
 * Gathers measured values by subject and figure, and reads targets from their medians when the
 * report is written. Targets hold only the names of their figures, so they can be registered
 * before any value has been recorded. Both outputs resolve them through read(). A missing value
 * travels as NaN through all of this and becomes "-" in the table and null in the JSON.
 */
#include "BenchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string number(double value, int decimals = 1)
{
    // JSON has no NaN, so a missing value is written as null.
    if (std::isnan(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string cell(double value, int decimals)
{
    return std::isnan(value) ? "-" : number(value, decimals);
}
}  // namespace

Samples& BenchReport::figure(const std::string& subject, const std::string& name, const std::string& unit)
{
    // Subject and name alone identify a figure: a later call with another unit gets the existing
    // samples, and the first unit stays.
    for (auto& f : figures_)
        if (f.subject == subject && f.name == name) return f.samples;
    figures_.push_back({subject, name, unit, {}});
    // The reference stays valid while more figures are added, because a deque does not move its
    // elements on push_back.
    return figures_.back().samples;
}

const Samples* BenchReport::find(const std::string& subject, const std::string& name) const
{
    for (const auto& f : figures_)
        if (f.subject == subject && f.name == name) return &f.samples;
    return nullptr;
}

void BenchReport::note(const std::string& key, const std::string& value) { notes_.emplace_back(key, value); }

void BenchReport::ratioTarget(const std::string& text, std::pair<std::string, std::string> figure,
                              std::pair<std::string, std::string> peer, double limit)
{
    targets_.push_back({text, std::move(figure), std::move(peer), limit});
}

void BenchReport::limitTarget(const std::string& text, std::pair<std::string, std::string> figure, double limit)
{
    targets_.push_back({text, std::move(figure), {}, limit});
}

void BenchReport::ratio(const std::string& text, std::pair<std::string, std::string> figure,
                        std::pair<std::string, std::string> peer)
{
    // The NaN limit marks a ratio that is only shown. No comparison with it holds, so the outputs
    // test for it before they look at met.
    targets_.push_back({text, std::move(figure), std::move(peer), NAN});
}

BenchReport::Reading BenchReport::read(const Target& target) const
{
    const Samples* own = find(target.figure.first, target.figure.second);
    // Medians of 150 and 100 give 1.5, which still meets a limit of 1.5. If the figure itself is
    // missing, value is NaN and stays NaN through the division; a missing peer makes it NaN as
    // well.
    double value = own && !own->empty() ? own->median() : NAN;
    if (!target.peer.first.empty()) {
        const Samples* peer = find(target.peer.first, target.peer.second);
        value = peer && !peer->empty() ? value / peer->median() : NAN;
    }
    return {value, !std::isnan(value) && value <= target.limit};
}

void BenchReport::printTable(std::ostream& out) const
{
    for (const auto& [key, value] : notes_) out << key << ": " << value << "\n";
    out << "\n";
    // The starting widths are the least the columns get; longer subjects and target texts widen
    // them.
    int subjectWidth = 7, targetWidth = 6;
    for (const auto& f : figures_) subjectWidth = std::max(subjectWidth, static_cast<int>(f.subject.size()));
    for (const auto& t : targets_) targetWidth = std::max(targetWidth, static_cast<int>(t.text.size()));
    char line[512];
    std::snprintf(line, sizeof line, "%-*s  %-34s %10s %10s %10s %5s\n", subjectWidth, "subject", "figure", "median",
                  "min", "max", "n");
    out << line;
    for (const auto& f : figures_) {
        // Milliseconds keep one decimal. Other units lose it from a median of 100 on, so 99.5 is
        // shown as such and 2048.3 as 2048.
        const int decimals = f.unit == "ms" || f.samples.median() < 100 ? 1 : 0;
        const std::string name = f.name + " (" + f.unit + ")";
        std::snprintf(line, sizeof line, "%-*s  %-34s %10s %10s %10s %5zu", subjectWidth, f.subject.c_str(),
                      name.c_str(), cell(f.samples.median(), decimals).c_str(),
                      cell(f.samples.min(), decimals).c_str(), cell(f.samples.max(), decimals).c_str(),
                      f.samples.values().size());
        out << line;
        if (f.samples.missed()) out << "  (" << f.samples.missed() << " rounds not reached)";
        out << "\n";
    }
    out << "\n";
    for (const auto& t : targets_) {
        const Reading r = read(t);
        // A target with a peer is a quotient and needs finer digits: three decimals for the value
        // and two for the limit, against one and none for a plain limit.
        const bool ratio = !t.peer.first.empty();
        if (std::isnan(t.limit))
            std::snprintf(line, sizeof line, "%-*s %8s\n", targetWidth, t.text.c_str(), cell(r.value, 3).c_str());
        else
            std::snprintf(line, sizeof line, "%-*s %8s  limit %-5s %s\n", targetWidth, t.text.c_str(),
                          cell(r.value, ratio ? 3 : 1).c_str(), number(t.limit, ratio ? 2 : 0).c_str(),
                          r.met ? "met" : "NOT met");
        out << line;
    }
}

void BenchReport::writeJson(std::ostream& out) const
{
    out << "{\n  \"run\": {";
    // The separator is written before each entry but the first, so an empty list still gives valid
    // JSON.
    for (std::size_t i = 0; i < notes_.size(); ++i)
        out << (i ? ", " : "") << quoted(notes_[i].first) << ": " << quoted(notes_[i].second);
    out << "},\n  \"figures\": [\n";
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        const auto& f = figures_[i];
        out << "    {\"subject\": " << quoted(f.subject) << ", \"figure\": " << quoted(f.name)
            << ", \"unit\": " << quoted(f.unit) << ", \"median\": " << number(f.samples.median(), 2)
            << ", \"min\": " << number(f.samples.min(), 2) << ", \"max\": " << number(f.samples.max(), 2)
            << ", \"missed\": " << f.samples.missed() << ", \"values\": [";
        for (std::size_t v = 0; v < f.samples.values().size(); ++v)
            out << (v ? ", " : "") << number(f.samples.values()[v], 2);
        out << "]}" << (i + 1 < figures_.size() ? "," : "") << "\n";
    }
    out << "  ],\n  \"targets\": [\n";
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        const auto& t = targets_[i];
        const Reading r = read(t);
        // "met" has three states: null for a ratio without a limit, otherwise true or false. A
        // target whose figure is missing has the value null and counts as false.
        out << "    {\"target\": " << quoted(t.text)
            << ", \"kind\": " << quoted(t.peer.first.empty() ? "limit" : "ratio")
            << ", \"value\": " << number(r.value, 4) << ", \"limit\": " << number(t.limit, 2)
            << ", \"met\": " << (std::isnan(t.limit) ? "null" : r.met ? "true" : "false") << "}" << (i + 1 < targets_.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
}
