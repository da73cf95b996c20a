/*
 * Reads /proc to list processes, find those below a given one and test which files a process holds
 * open. read() takes a snapshot; descendantsOf() works on that table alone, so its answer is as
 * old as the table. holdsFileUnder() looks at the live process, which may have ended since.
 */
#include "platform/ProcessTable.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include <dirent.h>
#include <unistd.h>

std::vector<ProcessTable::Process> ProcessTable::read()
{
    std::vector<Process> table;
    DIR* proc = opendir("/proc");
    if (!proc) return table;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Entries such as "self" leave text after the number and are passed over.
        if (*end || pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may hold blanks and parentheses; the fields after it are fixed.
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        // For "42 (a) b) S 7" the name is "a) b"; close + 2 passes the parenthesis and the blank,
        // so S and the parent 7 are read next.
        std::istringstream rest(line.substr(close + 2));
        char state;
        Process process;
        process.pid = static_cast<pid_t>(pid);
        if (!(rest >> state >> process.parent)) continue;
        process.name = line.substr(open + 1, close - open - 1);
        table.push_back(std::move(process));
    }
    closedir(proc);
    return table;
}

std::vector<ProcessTable::Process> ProcessTable::descendantsOf(pid_t root, const std::vector<Process>& table,
                                                               const std::set<pid_t>& skip)
{
    // Points into `table`, while the result holds copies and may outlive it.
    std::multimap<pid_t, const Process*> children;
    for (const Process& process : table) children.emplace(process.parent, &process);
    std::vector<Process> found;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        for (auto [it, end] = children.equal_range(parent); it != end; ++it) {
            // A skipped process is never queued, so nothing below it is reached through it.
            if (skip.count(it->second->pid)) continue;
            found.push_back(*it->second);
            pending.push_back(it->second->pid);
        }
    }
    return found;
}

bool ProcessTable::holdsFileUnder(pid_t pid, const std::string& prefix)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    // A process whose descriptors cannot be listed counts as holding nothing.
    if (!dir) return false;
    bool holds = false;
    while (dirent* entry = readdir(dir)) {
        char target[4096];
        const ssize_t length = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (length > 0 && std::string_view(target, length).starts_with(prefix)) {
            holds = true;
            break;
        }
    }
    closedir(dir);
    return holds;
}
