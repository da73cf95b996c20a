#include "platform/SandboxFailure.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include <glib.h>

#include "platform/SandboxCheck.h"

namespace {
std::vector<pid_t> descendants()
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0) continue;
            std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            const auto close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 2));
            char state;
            pid_t parent = 0;
            rest >> state >> parent;
            children.emplace(parent, pid);
        }
        closedir(proc);
    }
    std::vector<pid_t> found, pending{getpid()};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        for (auto [it, end] = children.equal_range(parent); it != end; ++it) {
            found.push_back(it->second);
            pending.push_back(it->second);
        }
    }
    // The D-Bus proxy's bwrap is spawned detached (its parent is init), but holds its
    // information file in the folder WebKit names after this process.
    const std::string instances =
        std::string(g_get_user_runtime_dir()) + "/.flatpak/webkit-" + std::to_string(getpid()) + "-";
    for (const auto& [parent, pid] : children) {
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
