// The real executable when WebKit cannot start its processes after the start-up check has
// passed: the runtime directory has room, but the folder where bubblewrap writes its
// information files is full.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include "WebTestEnvironment.h"
#include "platform/ProcessTable.h"

namespace {
// The processes other than `except` that hold a file open under `folder`.
std::vector<pid_t> holdersOf(const std::string& folder, pid_t except)
{
    std::vector<pid_t> found;
    for (const auto& process : ProcessTable::read())
        if (process.pid != except && ProcessTable::holdsFileUnder(process.pid, folder)) found.push_back(process.pid);
    return found;
}

TEST(SandboxFailure, TheBookSaysWhyLeavesNoSandboxRunningAndEndsWithStatusOne)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a full tmpfs";
    const std::string runtime = WebTestEnvironment::folder() + "/full-runtime";
    const std::string instances = runtime + "/.flatpak";
    std::filesystem::create_directories(instances);
    chmod(runtime.c_str(), 0700);
    ASSERT_EQ(mount("tmpfs", instances.c_str(), "tmpfs", 0, "size=8k,mode=0700"), 0);
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{instances};
    {
        std::ofstream filler(instances + "/filler", std::ios::binary);
        filler << std::string(64 * 1024, 'x');
    }

    int errorPipe[2];
    ASSERT_EQ(pipe2(errorPipe, O_CLOEXEC), 0);
    const pid_t book = fork();
    if (book == 0) {
        dup2(errorPipe[1], STDERR_FILENO);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        execl(BOOK_EXECUTABLE, BOOK_EXECUTABLE, nullptr);
        _exit(127);
    }
    close(errorPipe[1]);
    fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const std::string message = "WebKit could not start the process that shows its pages";
    int status = 0;
    bool ended = false;
    while (said.find(message) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        char buffer[4096];
        const ssize_t n = read(errorPipe[0], buffer, sizeof buffer);
        if (n > 0) said.append(buffer, n);
        if (waitpid(book, &status, WNOHANG) == book) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(said.find(message), std::string::npos) << said;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = waitpid(book, &status, WNOHANG) == book;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (waitpid(book, nullptr, WNOHANG) == 0) {
        kill(book, SIGKILL);
        waitpid(book, nullptr, 0);
        ADD_FAILURE() << "the book did not close";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto left = holdersOf(instances, 0);
    EXPECT_TRUE(left.empty()) << "left running: " << left.front();
    for (pid_t pid : left) kill(pid, SIGKILL);  // so the folder can go
    close(errorPipe[0]);
}
}  // namespace
