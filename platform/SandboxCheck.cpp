#include "platform/SandboxCheck.h"

#include <cstdlib>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

namespace SandboxCheck {
std::string problem(const Facts& f)
{
    const std::string start = "WebKit's sandbox (bubblewrap), which every page is shown in, cannot start: ";
    if (!f.bwrapFound) return start + "bwrap is not installed. Install the bubblewrap package.";
    if (!f.userNamespaces && !f.bwrapSetuidRoot)
        return start +
               "this system does not let an ordinary user create user namespaces, and bwrap is not setuid root. "
               "Allow unprivileged user namespaces (sysctl user.max_user_namespaces above 0, and "
               "kernel.unprivileged_userns_clone=1 where it exists) or make bwrap setuid root.";
    // A runtime directory that is not there is no fault: bubblewrap binds only what exists.
    if (!f.runtimeDirExists) return {};
    const std::string where = "the runtime directory " + f.runtimeDir + " (XDG_RUNTIME_DIR) ";
    const std::string ownDirectory =
        "Start the book in your own desktop session, or set XDG_RUNTIME_DIR to a directory of your own "
        "with mode 0700.";
    if (f.runtimeDirOwner != f.user)
        return start + where + "belongs to another user (uid " + std::to_string(f.runtimeDirOwner) +
               "), as after su or sudo. " + ownDirectory;
    if (!f.runtimeDirUsable) return start + where + "cannot be entered and written by this user. " + ownDirectory;
    return {};
}

namespace {
// What WebKit runs: bwrap on the PATH, else where Debian installs it.
std::string bwrapPath()
{
    if (gchar* found = g_find_program_in_path("bwrap")) {
        std::string path = found;
        g_free(found);
        return path;
    }
    return {};
}

bool canMakeUserNamespace()
{
    // In a child, so this process keeps its own namespaces.
    const pid_t child = fork();
    if (child < 0) return true;  // cannot tell: let WebKit try
    if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

Facts probe()
{
    Facts f;
    if (g_getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS")) return f;
    const std::string bwrap = bwrapPath();
    struct stat st {};
    f.bwrapFound = !bwrap.empty() && stat(bwrap.c_str(), &st) == 0;
    if (!f.bwrapFound) return f;
    f.bwrapSetuidRoot = (st.st_mode & S_ISUID) && st.st_uid == 0;
    f.userNamespaces = canMakeUserNamespace();

    f.user = getuid();
    f.runtimeDir = g_get_user_runtime_dir();
    struct stat dir {};
    f.runtimeDirExists = stat(f.runtimeDir.c_str(), &dir) == 0;
    if (!f.runtimeDirExists) return f;
    f.runtimeDirOwner = dir.st_uid;
    f.runtimeDirUsable = access(f.runtimeDir.c_str(), W_OK | X_OK) == 0;
    return f;
}
}  // namespace SandboxCheck
