#pragma once
#include <vector>

// Tab and Shift+Tab over the window's stops in reading order: the next stop on show after
// `current` (or before it), round the end. `current` -1: from outside the stops. Returns -1
// when no stop is on show.
namespace FocusCycle {
int next(const std::vector<bool>& shown, int current, bool forward);
}
