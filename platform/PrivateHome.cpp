#include "PrivateHome.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

namespace {
// One open descriptor, closed with its holder.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

struct Parent {
    std::string path;
    Descriptor folder;
};

bool usable(const char* home)
{
    struct stat st {};
    return home && home[0] == '/' && stat(home, &st) == 0 && S_ISDIR(st.st_mode) && access(home, W_OK | X_OK) == 0;
}

// Where no other user can rename or replace what we make: a folder of the user's own, or of
// root, that others may write in only with the sticky bit.
bool safeParent(const struct stat& st, bool mustBeOwn)
{
    const bool owner = st.st_uid == getuid() || (!mustBeOwn && st.st_uid == 0);
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return S_ISDIR(st.st_mode) && owner && (!othersWrite || (st.st_mode & S_ISVTX));
}

// The folders a private home may go in, best first: the user's own runtime directory, then
// the temporary folder. Each is opened once, so what is checked is what is used.
std::vector<Parent> parents()
{
    std::vector<std::pair<std::string, bool>> wanted;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        wanted.emplace_back(runtime, true);
    wanted.emplace_back(g_get_tmp_dir(), false);
    wanted.emplace_back("/tmp", false);
    std::vector<Parent> found;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (auto& [path, mustBeOwn] : wanted) {
        Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (folder.get() < 0 || fstat(folder.get(), &st) != 0 || !safeParent(st, mustBeOwn)) continue;
        bool again = false;
        for (const auto& [dev, ino] : seen) again = again || (dev == st.st_dev && ino == st.st_ino);
        if (again) continue;
        seen.emplace_back(st.st_dev, st.st_ino);
        found.push_back({path, std::move(folder)});
    }
    return found;
}

// Empties a folder through descriptors alone, so no link is followed and no renamed path can
// lead elsewhere; what lies on another file system (a mount inside it) is left alone.
void removeContents(int folder, dev_t device, int depth)
{
    DIR* entries = fdopendir(dup(folder));
    if (!entries) return;
    while (const dirent* entry = readdir(entries)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat st {};
        if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != device) continue;
        if (!S_ISDIR(st.st_mode)) {
            unlinkat(folder, name, 0);
            continue;
        }
        if (depth > 64) continue;
        Descriptor inner(openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (inner.get() < 0 || fstat(inner.get(), &opened) != 0 || opened.st_ino != st.st_ino) continue;
        removeContents(inner.get(), device, depth + 1);
        unlinkat(folder, name, AT_REMOVEDIR);
    }
    closedir(entries);
}

// Removes NAME in PARENT when it is still the folder FOLDER.
void removeFolder(int parent, const char* name, int folder)
{
    struct stat held {};
    struct stat there {};
    if (fstat(folder, &held) != 0) return;
    removeContents(folder, held.st_dev, 0);
    if (fstatat(parent, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == held.st_dev &&
        there.st_ino == held.st_ino)
        unlinkat(parent, name, AT_REMOVEDIR);
}

// Opens NAME in PARENT when it is a folder of this user's, never through a link.
Descriptor openOwnFolder(int parent, const char* name)
{
    Descriptor folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (folder.get() < 0 || fstat(folder.get(), &st) != 0 || st.st_uid != getuid()) return Descriptor();
    return folder;
}

// Private homes of earlier runs that were killed: ours by name, the user's own, and unlocked
// (a running book holds the lock on its own).
void removeStale(int parent)
{
    DIR* entries = fdopendir(dup(parent));
    if (!entries) return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries))
        if (std::strncmp(entry->d_name, PrivateHome::NamePrefix, std::strlen(PrivateHome::NamePrefix)) == 0)
            names.emplace_back(entry->d_name);
    closedir(entries);
    for (const auto& name : names) {
        const Descriptor folder = openOwnFolder(parent, name.c_str());
        if (folder.get() >= 0 && flock(folder.get(), LOCK_EX | LOCK_NB) == 0)
            removeFolder(parent, name.c_str(), folder.get());
    }
}

std::string randomName()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = PrivateHome::NamePrefix;
    for (int i = 0; i < 6; ++i) name += letters[g_random_int_range(0, sizeof letters - 1)];
    return name;
}
}  // namespace

PrivateHome::PrivateHome()
{
    auto folders = parents();
    for (const auto& parent : folders) removeStale(parent.folder.get());

    if (const char* given = std::getenv("HOME"); given && *given) {
        if (usable(given)) return;
    } else if (const passwd* entry = getpwuid(getuid()); entry && usable(entry->pw_dir)) {
        // Unset or empty, HOME would be read as the current folder by some and not at all by others.
        setenv("HOME", entry->pw_dir, 1);
        return;
    }

    for (auto& parent : folders) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = randomName();
            if (mkdirat(parent.folder.get(), name.c_str(), 0700) != 0) {
                if (errno == EEXIST) continue;
                break;
            }
            Descriptor folder = openOwnFolder(parent.folder.get(), name.c_str());
            // Waits while another start's cleaning holds it; then it may be gone, and we start over.
            struct stat st {};
            if (folder.get() < 0 || flock(folder.get(), LOCK_EX) != 0 || fstat(folder.get(), &st) != 0 ||
                st.st_nlink == 0)
                continue;
            name_ = name;
            path_ = parent.path + "/" + name;
            parent_ = parent.folder.release();
            folder_ = folder.release();
            setenv("HOME", path_.c_str(), 1);
            return;
        }
    }
}

PrivateHome::~PrivateHome()
{
    if (folder_ < 0) return;
    removeFolder(parent_, name_.c_str(), folder_);
    close(folder_);
    close(parent_);
}
