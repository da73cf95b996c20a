#pragma once
#include <string>
#include <vector>

// The values one figure took over the rounds; rounds in which it was not reached leave gaps.
class Samples {
public:
    void add(double value) { values_.push_back(value); }
    void miss() { ++missed_; }

    const std::vector<double>& values() const { return values_; }
    int missed() const { return missed_; }
    bool empty() const { return values_.empty(); }
    double median() const;
    double min() const;
    double max() const;

private:
    std::vector<double> values_;
    int missed_ = 0;
};
