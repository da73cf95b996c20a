#include "platform/SandboxFailure.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
    for (const auto& process : table)
        if (process.pid != getpid() && ProcessTable::holdsFileUnder(process.pid, instances))
            found.push_back(process.pid);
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
