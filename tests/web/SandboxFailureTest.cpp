// The real executable when WebKit cannot start its processes after the start-up check has
// passed: the runtime directory has room, but the folder where bubblewrap writes its
// information files is full.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include "FormLayout.h"
#include "WebTestEnvironment.h"
#include "platform/ProcessTable.h"

// After the layout: X11 defines macros that it uses as names.
#include <gdk/x11/gdkx.h>

namespace {
// The processes other than `except` that hold a file open under `folder`.
std::vector<pid_t> holdersOf(const std::string& folder, pid_t except)
{
    std::vector<pid_t> found;
    for (const auto& process : ProcessTable::read())
        if (process.pid != except && ProcessTable::holdsFileUnder(process.pid, folder)) found.push_back(process.pid);
    return found;
}

// What a program prints, run to its end.
std::string output(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    gchar* out = nullptr;
    g_spawn_sync(nullptr, args.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
                 &out, nullptr, nullptr, nullptr);
    std::string text = out ? out : "";
    g_free(out);
    return text;
}

// The windows on show whose name matches `pattern`.
std::vector<std::string> shownWindows(const std::string& pattern)
{
    std::istringstream ids(output({"xdotool", "search", "--onlyvisible", "--name", pattern}));
    std::vector<std::string> found;
    for (std::string id; ids >> id;) found.push_back(id);
    return found;
}

// A process's command line, argument by argument.
std::vector<std::string> commandLine(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
}

// How a window's pixels look: the share that is light (a dialog's background) and the
// number that are dark (text). An unpainted window is one colour.
struct Ink {
    double light = 0;
    int dark = 0;
};

Ink inkOf(Window window)
{
    Display* x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) return {};
    XImage* image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    int light = 0, dark = 0;
    for (int y = 0; y < attributes.height; ++y)
        for (int i = 0; i < attributes.width; ++i) {
            const unsigned long p = XGetPixel(image, i, y);
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            if (r > 200 && g > 200 && b > 200) ++light;
            if (r < 100 && g < 100 && b < 100) ++dark;
        }
    XDestroyImage(image);
    return {double(light) / (attributes.width * attributes.height), dark};
}

template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

TEST(SandboxFailure, TheBookSaysWhyInAWindowAndOnStandardErrorLeavesNoSandboxRunningAndEndsWithStatusOne)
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
    const auto readSaid = [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(errorPipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    };
    int status = 0;
    bool ended = false;
    const auto hasEnded = [&] { return ended || (ended = waitpid(book, &status, WNOHANG) == book); };
    const std::string message = "WebKit could not start the process that shows its pages";
    waitUntil([&] { return readSaid(), said.find(message) != std::string::npos || hasEnded(); },
              std::chrono::seconds(30));
    EXPECT_NE(said.find(message), std::string::npos) << said;

    // The reason in a window of the book's (its title and icon), painted, over nothing of the
    // book's own window; the book waits for the reader.
    std::vector<std::string> boxes;
    waitUntil([&] { return !(boxes = shownWindows("^Mirandolia$")).empty() || hasEnded(); }, std::chrono::seconds(30));
    ASSERT_EQ(boxes.size(), 1u) << "no window says why; the book " << (hasEnded() ? "ended" : "runs on");
    const Window box = std::stoul(boxes[0]);
    EXPECT_TRUE(shownWindows(FormLayout::Form1.caption).empty()) << "the book's window is still on show";
    const std::string reason = said.substr(said.find("The book has to close"));
    const auto shower = commandLine(std::stoi(output({"xdotool", "getwindowpid", boxes[0]})));
    ASSERT_EQ(shower.size(), 3u);
    EXPECT_EQ(shower[2] + "\n", reason.substr(0, reason.find('\n') + 1));
    EXPECT_NE(output({"xprop", "-id", boxes[0], "_NET_WM_ICON"}).find("Icon (32 x 32)"), std::string::npos);
    Ink ink;
    waitUntil([&] { return ink = inkOf(box), ink.light > 0.5 && ink.dark > 50; }, std::chrono::seconds(10));
    EXPECT_GT(ink.light, 0.5) << "the box is not painted";
    EXPECT_GT(ink.dark, 50) << "the box shows no text";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(hasEnded());

    // Closed with Return (its OK button), the book ends with 1.
    output({"xdotool", "windowfocus", "--sync", boxes[0], "key", "Return"});
    waitUntil(hasEnded, std::chrono::seconds(15));
    if (!hasEnded()) {
        kill(book, SIGKILL);
        waitpid(book, nullptr, 0);
        ADD_FAILURE() << "the book did not close";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_TRUE(shownWindows("^Mirandolia$").empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto left = holdersOf(instances, 0);
    EXPECT_TRUE(left.empty()) << "left running: " << left.front();
    for (pid_t pid : left) kill(pid, SIGKILL);  // so the folder can go
    close(errorPipe[0]);
}
}  // namespace
