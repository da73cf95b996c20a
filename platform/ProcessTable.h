#pragma once
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

// The machine's processes as /proc lists them, for finding what a program started directly
// or not (WebKit's processes and their sandbox helpers say nothing of themselves).
namespace ProcessTable {
struct Process {
    pid_t pid = 0;
    pid_t parent = 0;
    std::string name;  // as in /proc/PID/stat, at most 15 characters
};

// Every process listed now; one that ends while the list is read is left out.
std::vector<Process> read();

// The processes below `root` in `table`, leaving out those in `skip` and all below them.
std::vector<Process> descendantsOf(pid_t root, const std::vector<Process>& table, const std::set<pid_t>& skip = {});

// Whether the process holds a file open whose path begins with `prefix`.
bool holdsFileUnder(pid_t pid, const std::string& prefix);
}  // namespace ProcessTable
