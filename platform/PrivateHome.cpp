#include "PrivateHome.h"

#include <cstdio>
#include <cstdlib>

#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

namespace {
bool usable(const char* home)
{
    struct stat st {};
    return home && *home && stat(home, &st) == 0 && S_ISDIR(st.st_mode) && access(home, W_OK | X_OK) == 0;
}

const char* userHome()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_dir : nullptr;
}

// Goes on past what cannot be removed, so the rest still goes.
int removeOne(const char* path, const struct stat*, int, FTW*)
{
    std::remove(path);
    return 0;
}
}  // namespace

PrivateHome::PrivateHome()
{
    if (usable(userHome())) return;
    gchar* made = g_dir_make_tmp("mirandolia-home-XXXXXX", nullptr);
    if (!made) return;
    path_ = made;
    g_free(made);
    setenv("HOME", path_.c_str(), 1);
}

PrivateHome::~PrivateHome()
{
    // Depth first, never following a link or leaving the folder's file system.
    if (!path_.empty()) nftw(path_.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}
