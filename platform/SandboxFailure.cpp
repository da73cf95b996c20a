#include "platform/SandboxFailure.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtk/gtk.h>

#include <gdk/x11/gdkx.h>

#include "platform/ExecutablePath.h"
#include "platform/ProcessTable.h"
#include "platform/SandboxCheck.h"

// GTK 4.18 deprecates its X11 calls with nothing in their place.
#if GTK_CHECK_VERSION(4, 18, 0)
#define BOOK_X11_BEGIN G_GNUC_BEGIN_IGNORE_DEPRECATIONS
#define BOOK_X11_END G_GNUC_END_IGNORE_DEPRECATIONS
#else
#define BOOK_X11_BEGIN
#define BOOK_X11_END
#endif

namespace {
bool inWindow = false;

std::vector<pid_t> descendants()
{
    const auto table = ProcessTable::read();
    std::vector<pid_t> found;
    for (const auto& process : ProcessTable::descendantsOf(getpid(), table)) found.push_back(process.pid);
    // The D-Bus proxy's bwrap is spawned detached (its parent is init), but holds its
    // information file in the folder WebKit names after this process.
    const std::string instances =
        std::string(g_get_user_runtime_dir()) + "/.flatpak/webkit-" + std::to_string(getpid()) + "-";
    for (const auto& process : table)
        if (process.pid != getpid() && ProcessTable::holdsFileUnder(process.pid, instances))
            found.push_back(process.pid);
    return found;
}

// Xlib ends the program when an I/O error handler returns: a thread that meets the closed
// connection waits here for the end instead.
int waitForTheEnd(Display*)
{
    for (;;) pause();
}

// The program's windows go at once: the X server takes a client's windows away with its
// connection. Nothing of Xlib runs on this thread afterwards. (On Wayland the window stays.)
void closeWindows()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    BOOK_X11_BEGIN
    Display* x = gdk_x11_display_get_xdisplay(display);
    BOOK_X11_END
    XSetIOErrorHandler(waitForTheEnd);
    shutdown(ConnectionNumber(x), SHUT_RDWR);
}

// The executable, started afresh (no WebKit, nothing of this process's state), shows the
// reason; this waits until the reader has closed it.
void showReason(const std::string& reason)
{
    std::string name;
    try {
        name = ExecutablePath::current();
    } catch (...) {
        name = "book";
    }
    char self[] = "/proc/self/exe";
    char* const argv[] = {name.data(), const_cast<char*>(SandboxFailure::WindowOption),
                          const_cast<char*>(reason.c_str()), nullptr};
    const pid_t window = fork();
    if (window == 0) {
        // Only what is safe after a fork in a program with threads, up to exec. The window
        // goes with this process, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close_range(3, ~0U, 0);
        execv(self, argv);
        _exit(127);
    }
    if (window < 0) return;
    // The main loop no longer runs: logout, Ctrl+C and a closed terminal end this at once.
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) std::signal(number, SIG_DFL);
    while (waitpid(window, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void onFatal(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    SandboxFailure::endDescendants();
    std::string text = "The book has to close: WebKit could not start the process that shows its pages (" +
                       std::string(message ? message : "") + ").";
    try {
        const std::string sandbox = SandboxCheck::problem(SandboxCheck::probe());
        if (!sandbox.empty()) text += " " + sandbox;
    } catch (...) {
    }
    std::fprintf(stderr, "%s: %s%s%s\n", g_get_application_name(), domain ? domain : "", domain ? ": " : "",
                 text.c_str());
    std::fflush(stderr);
    if (inWindow) {
        closeWindows();
        showReason(text);
    }
    _exit(1);
}
}  // namespace

void SandboxFailure::endDescendants()
{
    for (pid_t pid : descendants()) kill(pid, SIGKILL);
}

void SandboxFailure::showInWindow() { inWindow = true; }

void SandboxFailure::install()
{
    static const bool installed = [] {
        // WebKit's g_error() carries no domain.
        g_log_set_handler(nullptr, GLogLevelFlags(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL), onFatal, nullptr);
        return true;
    }();
    (void)installed;
}
