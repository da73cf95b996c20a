#pragma once
#include <exception>

// Failures caught where they cannot be thrown on (a C callback, a timer source that must keep
// running) are rethrown from the main loop, so they reach the application's one exception
// handler like any handler's failure.
namespace MainLoopFailure {
void report(std::exception_ptr failure);
}  // namespace MainLoopFailure
