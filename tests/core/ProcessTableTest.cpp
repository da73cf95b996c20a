// Finding what a program started from /proc's list of processes.
#include <algorithm>
#include <csignal>

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProcessTable.h"

namespace {
// Sorted, so that the tests don't depend on the order in which descendants are found.
std::vector<pid_t> pids(const std::vector<ProcessTable::Process>& processes)
{
    std::vector<pid_t> found;
    for (const auto& process : processes) found.push_back(process.pid);
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace

TEST(ProcessTableTest, DescendantsAreFoundAtEveryDepthAndASkippedOneTakesItsOwnAlong)
{
    // 1 ─ 10 ─ 11 ─ 12, 10 ─ 13 ─ 14; 20 is another program's.
    const std::vector<ProcessTable::Process> table = {
        {1, 0, "init"}, {10, 1, "book"}, {11, 10, "web"}, {12, 11, "bwrap"},
        {13, 10, "network"}, {14, 13, "bwrap"}, {20, 1, "other"}, {21, 20, "child"}};
    struct Case {
        pid_t root;
        std::set<pid_t> skip;
        std::vector<pid_t> expected;
    };
    // The root itself is not in the result. Skipping 13 also drops 14, which is reachable only
    // through it, and a root missing from the table, 99, gives an empty list.
    for (const Case& c : {Case{10, {}, {11, 12, 13, 14}}, Case{10, {13}, {11, 12}}, Case{11, {}, {12}},
                          Case{12, {}, {}}, Case{99, {}, {}}}) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(pids(ProcessTable::descendantsOf(c.root, table, c.skip)), c.expected);
    }
}

TEST(ProcessTableTest, ReadListsAChildWithItsParentAndName)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A name with blanks and parentheses, as /proc/PID/stat gives it unquoted.
        prctl(PR_SET_NAME, "web) (1 S 2");
        // Keeps the child alive, and so listed in /proc, until the parent kills it.
        pause();
        _exit(0);
    }
    bool found = false;
    // The child may not have set its name yet when the parent first looks, so the table is read
    // again every 10 ms, for about two seconds at most.
    for (int attempt = 0; attempt < 200 && !found; ++attempt) {
        for (const auto& process : ProcessTable::descendantsOf(getpid(), ProcessTable::read()))
            found = found || (process.pid == child && process.parent == getpid() && process.name == "web) (1 S 2");
        if (!found) usleep(10000);
    }
    // Done before the result is checked, so the paused child is ended and reaped whether or not it
    // was found.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(found);
}
