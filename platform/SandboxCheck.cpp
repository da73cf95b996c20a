/*
 * Finds out whether bubblewrap has what it needs on this machine and words the first obstacle for
 * the reader. probe() gathers the facts and problem() judges them without touching the system, so
 * any set of facts can be passed to it. Facts that were not gathered keep their defaults, which
 * raise no complaint, so probe() can return early.
 */
#include "platform/SandboxCheck.h"

#include <cstdlib>

#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

namespace SandboxCheck {
std::string problem(const Facts& f)
{
    const std::string start = "WebKit's sandbox (bubblewrap), which every page is shown in, cannot start: ";
    if (!f.bwrapFound) return start + "bwrap is not installed. Install the bubblewrap package.";
    // Either one is enough: a setuid root bwrap has the rights to set up its namespaces without
    // the user having them.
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
    // Asked before usability, so that a directory left over from another user's session is named
    // as such and not just as one that cannot be written.
    if (f.runtimeDirOwner != f.user)
        return start + where + "belongs to another user (uid " + std::to_string(f.runtimeDirOwner) +
               "), as after su or sudo. " + ownDirectory;
    if (!f.runtimeDirUsable) return start + where + "cannot be entered and written by this user. " + ownDirectory;
    // Exactly the minimum is enough: 256 free blocks of 4096 bytes are 1048576 bytes and pass, 255
    // are reported as 1020 KiB.
    if (f.runtimeDirFreeBytes < MinimumFreeBytes || f.runtimeDirFreeFiles < MinimumFreeFiles)
        return start + where + "is full: " + std::to_string(f.runtimeDirFreeBytes / 1024) + " KiB and " +
               std::to_string(f.runtimeDirFreeFiles) + " files free, where WebKit needs at least " +
               std::to_string(MinimumFreeBytes / 1024) + " KiB and " + std::to_string(MinimumFreeFiles) +
               " files to start its processes. Free some space there, or set XDG_RUNTIME_DIR to a directory "
               "of your own with room, mode 0700.";
    return {};
}

namespace {
// What WebKit runs: bwrap on the PATH, else where Debian installs it.
std::string bwrapPath()
{
    // The string GLib returns belongs to the caller, hence the copy and g_free.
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
    // The child has a single thread, which unshare(CLONE_NEWUSER) requires. _exit skips the exit
    // handlers and stdio buffers copied from the parent.
    if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child ended by a signal counts as a refusal, like exit status 1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

Facts probe()
{
    // The defaults pass every test in problem(), including the owner test, where both user ids are
    // 0.
    if (g_getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS")) return {};
    return probe(bwrapPath(), g_get_user_runtime_dir());
}

Facts probe(const std::string& bwrap, const std::string& runtimeDir)
{
    Facts f;
    struct stat st {};
    // stat follows symbolic links, so the mode and owner used below are those of the real bwrap
    // file.
    f.bwrapFound = !bwrap.empty() && stat(bwrap.c_str(), &st) == 0;
    if (!f.bwrapFound) return f;
    f.bwrapSetuidRoot = (st.st_mode & S_ISUID) && st.st_uid == 0;
    f.userNamespaces = canMakeUserNamespace();

    f.user = getuid();
    f.runtimeDir = runtimeDir;
    struct stat dir {};
    f.runtimeDirExists = stat(f.runtimeDir.c_str(), &dir) == 0;
    // Owner and room have no meaning without the directory, and problem() stops at the same point.
    if (!f.runtimeDirExists) return f;
    f.runtimeDirOwner = dir.st_uid;
    // access() tests with the real user id, the same one getuid() gave above.
    f.runtimeDirUsable = access(f.runtimeDir.c_str(), W_OK | X_OK) == 0;
    struct statvfs room {};
    // If statvfs fails, both counts keep their maximum, so unknown room is not reported as full.
    if (statvfs(f.runtimeDir.c_str(), &room) == 0) {
        // f_bavail counts the blocks open to ordinary users, in units of f_frsize; widening to 64
        // bits first keeps the product from overflowing where the types are narrower.
        f.runtimeDirFreeBytes = std::uint64_t(room.f_bavail) * room.f_frsize;
        // A file system without a count of files reports none at all.
        if (room.f_files != 0) f.runtimeDirFreeFiles = room.f_favail;
    }
    return f;
}
}  // namespace SandboxCheck
