#pragma once
#include <functional>

// Runs a test program's tests on a private X server of its own, with the toolkit started for
// X11 without accessibility, an application of `applicationId` and the program's error handler
// installed. `prepare` runs first, except when the tests are only listed, and returning false
// ends the program with 2; `cleanUp` runs after the tests. Ends the process with the tests'
// status, before the toolkit notices its display going away (it would exit with 1).
[[noreturn]] void runGuiTests(int argc, char** argv, const char* applicationId,
                              const std::function<bool()>& prepare = {}, const std::function<void()>& cleanUp = {});
