/*
 * Reduces the recorded values to median, minimum and maximum, or NaN without values.
 */
#include "Samples.h"

#include <algorithm>
#include <cmath>

double Samples::median() const
{
    if (values_.empty()) return NAN;
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // For 4, 1, 3, 2 this is (2 + 3) / 2 = 2.5.
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double Samples::min() const
{
    return values_.empty() ? NAN : *std::min_element(values_.begin(), values_.end());
}

double Samples::max() const
{
    return values_.empty() ? NAN : *std::max_element(values_.begin(), values_.end());
}
