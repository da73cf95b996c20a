#pragma once
#include <string>
#include <string_view>
#include <vector>

// Runs a copy of the test binary in one of its report modes and collects what it printed.
class ResTestChild {
public:
    // The child prints ExecutablePath::current() and its own "p0" address, one per line.
    static constexpr std::string_view reportFlag = "--report-executable-path";
    // The same, after the child has deleted its own file.
    static constexpr std::string_view deleteAndReportFlag = "--delete-self-and-report";

    struct Outcome {
        int exitStatus = -1; // -1 unless the child exited normally
        std::vector<std::string> lines;
    };

    static Outcome run(const std::string& executable, std::string_view flag);
};
