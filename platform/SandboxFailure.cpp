#include "platform/SandboxFailure.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include <glib.h>

#include "platform/ProcessTable.h"
#include "platform/SandboxCheck.h"

namespace {
std::vector<pid_t> descendants()
{
    const auto table = ProcessTable::read();
    std::vector<pid_t> found;
    for (const auto& process : ProcessTable::descendantsOf(getpid(), table)) found.push_back(process.pid);
    // The D-Bus proxy's bwrap is spawned detached (its parent is init), but holds its
    // information file in the folder WebKit names after this process.
    const std::string instances =
        std::string(g_get_user_runtime_dir()) + "/.flatpak/webkit-" + std::to_string(getpid()) + "-";
    for (const auto& process : table) {
        const pid_t pid = process.pid;
        if (pid == getpid()) continue;
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        DIR* dir = opendir(fds.c_str());
        if (!dir) continue;
        while (dirent* entry = readdir(dir)) {
            char target[4096];
            const ssize_t length = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
            if (length > 0 && std::string_view(target, length).starts_with(instances)) {
                found.push_back(pid);
                break;
            }
        }
        closedir(dir);
    }
    return found;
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
    _exit(1);
}
}  // namespace

void SandboxFailure::endDescendants()
{
    for (pid_t pid : descendants()) kill(pid, SIGKILL);
}

void SandboxFailure::install()
{
    static const bool installed = [] {
        // WebKit's g_error() carries no domain.
        g_log_set_handler(nullptr, GLogLevelFlags(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL), onFatal, nullptr);
        return true;
    }();
    (void)installed;
}
