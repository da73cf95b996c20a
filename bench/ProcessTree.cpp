#include "ProcessTree.h"

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Every process's parent, from /proc.
std::multimap<pid_t, pid_t> childrenByParent()
{
    std::multimap<pid_t, pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end || pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may hold blanks; the fields after it are fixed.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t parent;
        if (rest >> state >> parent) children.emplace(parent, static_cast<pid_t>(pid));
    }
    closedir(proc);
    return children;
}

std::vector<pid_t> descendants(pid_t root, const std::set<pid_t>& skip = {})
{
    const auto children = childrenByParent();
    std::vector<pid_t> found;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t parent = todo.back();
        todo.pop_back();
        auto [from, to] = children.equal_range(parent);
        for (auto it = from; it != to; ++it) {
            if (skip.count(it->second)) continue;
            found.push_back(it->second);
            todo.push_back(it->second);
        }
    }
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
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    launched_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        for (const auto& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        execv(args[0], args.data());
        _exit(127);
    }
    if (log >= 0) close(log);
}

ProcessTree::~ProcessTree()
{
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ProcessTree::exited()
{
    if (reaped_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
}

ProcessTree::Memory ProcessTree::memory() const
{
    Memory memory;
    std::vector<pid_t> all{pid_};
    for (pid_t p : descendants(pid_)) all.push_back(p);
    for (pid_t p : all) {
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
        for (pid_t p : victims) waitpid(p, nullptr, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
}
