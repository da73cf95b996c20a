#pragma once
#include <string>

// What the program says when its X server goes away under it: one line on standard error,
// then it ends with exit code 1 (Xlib allows no carrying on).
namespace DisplayLoss {
// Once the display is open; does nothing on other backends.
void reportWith(const std::string& title);
}  // namespace DisplayLoss
