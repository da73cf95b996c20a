/*
 * Starts a program, adds up the memory of its whole process tree and ends everything it left
 * behind. The constructor forks and runs the program with its output sent to the log. memory()
 * walks down from the program, whereas end() walks down from the benchmark itself, so
 * adoptOrphans() has to come before any launch for orphaned processes to be found there.
 */
#include "ProcessTree.h"

#include <csignal>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProcessTable.h"

namespace {
std::vector<pid_t> descendants(pid_t root, const std::set<pid_t>& skip = {})
{
    std::vector<pid_t> found;
    for (const auto& process : ProcessTable::descendantsOf(root, ProcessTable::read(), skip))
        found.push_back(process.pid);
    return found;
}

// The "Name:   123 kB" lines of a /proc file, by name.
std::map<std::string, long> fieldsKiB(const std::string& path)
{
    std::map<std::string, long> fields;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        // strtol skips the blanks after the colon and stops before "kB". A file that cannot be
        // opened gives an empty map.
        if (colon != std::string::npos)
            fields[line.substr(0, colon)] = std::strtol(line.c_str() + colon + 1, nullptr, 10);
    }
    return fields;
}

std::string processName(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}
}  // namespace

void ProcessTree::adoptOrphans()
{
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw std::runtime_error("cannot become a subreaper");
}

ProcessTree::ProcessTree(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::vector<std::string>& environment)
{
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child's copies made by dup2 do not inherit O_CLOEXEC, so its output stays open across
    // execv while this descriptor closes.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    launched_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Without a log the program still runs and writes to the benchmark's own output.
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        // putenv keeps the pointer instead of copying; the strings live on in the child until
        // execv replaces it.
        for (const auto& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        execv(args[0], args.data());
        // Reached only if execv fails. _exit skips the exit handlers and buffered output that the
        // child shares with the benchmark by the fork.
        _exit(127);
    }
    if (log >= 0) close(log);
}

ProcessTree::~ProcessTree()
{
    // Once reaped_ is set, the pid may belong to another process and must not be signalled.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ProcessTree::exited()
{
    if (reaped_) return true;
    int status = 0;
    // A child can be reaped only once, so the result is remembered for later calls.
    if (waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

ProcessTree::Memory ProcessTree::memory() const
{
    Memory memory;
    std::vector<pid_t> all{pid_};
    for (pid_t p : descendants(pid_)) all.push_back(p);
    for (pid_t p : all) {
        // A process that has ended meanwhile has no readable file; operator[] then yields 0 for
        // each field.
        auto rollup = fieldsKiB("/proc/" + std::to_string(p) + "/smaps_rollup");
        memory.ussKiB += rollup["Private_Clean"] + rollup["Private_Dirty"];
        memory.pssKiB += rollup["Pss"];
        memory.pssAnonKiB += rollup["Pss_Anon"];
        memory.rssKiB += rollup["Rss"];
        memory.processes.push_back(processName(p));
    }
    return memory;
}

void ProcessTree::end(const std::set<pid_t>& keep)
{
    // Orphans of the program have come to the benchmark: it ends everything below itself
    // but `keep`, and reaps what were or became its children, until nothing is left.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        const std::vector<pid_t> victims = descendants(getpid(), keep);
        if (victims.empty() || Clock::now() > deadline) break;
        for (pid_t p : victims) kill(p, SIGKILL);
        // A killed process may not be ready to reap, or not yet a child of the benchmark, so this
        // does not block and the next pass tries again.
        for (pid_t p : victims) waitpid(p, nullptr, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
}
