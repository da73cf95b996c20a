#pragma once
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

// One program under measurement with every process it starts (WebKit's web and network
// processes and their sandbox helpers). The benchmark is made the subreaper of its
// descendants, so processes whose parent ends stay in view and are ended with the rest.
class ProcessTree {
public:
    using Clock = std::chrono::steady_clock;

    // Makes the calling process the subreaper of its descendants; call once, first.
    static void adoptOrphans();

    // Starts argv with its output appended to logPath; `launched` is read just before fork.
    // `environment` is added to the benchmark's own (NAME=value).
    ProcessTree(const std::vector<std::string>& argv, const std::string& logPath,
                const std::vector<std::string>& environment = {});
    ~ProcessTree();
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

    Clock::time_point launched() const { return launched_; }
    pid_t pid() const { return pid_; }
    bool exited();

    // Summed over the tree. USS and RSS are steady from run to run; PSS moves with how many
    // other processes (other WebKit programs on the machine) share the same library pages.
    struct Memory {
        long ussKiB = 0;      // pages no other process maps: Private_Clean + Private_Dirty (smaps_rollup)
        long pssKiB = 0;      // Pss (smaps_rollup)
        long rssKiB = 0;      // Rss (smaps_rollup)
        long pssAnonKiB = 0;  // Pss_Anon (smaps_rollup): private memory, whatever else maps the libraries
        std::vector<std::string> processes;
    };
    Memory memory() const;

    // Ends the program and all that it started, and waits until they are gone. Processes in
    // `keep` (the X server) and theirs are left alone.
    void end(const std::set<pid_t>& keep);

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    Clock::time_point launched_;
};
