#pragma once

// The page's zoom levels, as GNOME's web browser steps them: from 30 % to 300 %, 100 % the
// page's own size. A level between two steps goes to the nearer step in the chosen direction.
namespace ZoomSteps {
inline constexpr double Default = 1.0;
inline constexpr double Smallest = 0.3;
inline constexpr double Largest = 3.0;

double larger(double level);
double smaller(double level);
}  // namespace ZoomSteps
