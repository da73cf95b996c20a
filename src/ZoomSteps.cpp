/*
 * Finds the neighbouring zoom step by scanning one ascending table forwards or backwards; a level
 * with no step beyond it gets the end step.
 */
#include "ZoomSteps.h"

#include <iterator>

namespace {
constexpr double Steps[] = {0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.2, 1.33, 1.5, 1.7, 2.0, 2.4, 3.0};
// Without it, 1.0999999 would step up to 1.1, an invisible change; with it the result is 1.2.
constexpr double Tolerance = 0.001;  // levels come back from the engine as floating point
}  // namespace

double ZoomSteps::larger(double level)
{
    for (double step : Steps)
        if (step > level + Tolerance) return step;
    return Largest;
}

double ZoomSteps::smaller(double level)
{
    for (auto step = std::rbegin(Steps); step != std::rend(Steps); ++step)
        if (*step < level - Tolerance) return *step;
    return Smallest;
}
