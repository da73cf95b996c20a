#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SandboxCheck.h"

namespace {
using SandboxCheck::Facts;

constexpr uid_t Nobody = 65534;

Facts fine()
{
    Facts f;
    f.runtimeDir = "/run/user/1000";
    f.runtimeDirOwner = 1000;
    f.user = 1000;
    return f;
}

TEST(SandboxCheck, SaysWhichConditionFailedAndWhatToDo)
{
    struct Case {
        const char* what;
        void (*change)(Facts&);
        std::vector<const char*> said;  // empty: the sandbox can start
    };
    const Case cases[] = {
        {"all there", [](Facts&) {}, {}},
        {"setuid bwrap instead of user namespaces",
         [](Facts& f) {
             f.userNamespaces = false;
             f.bwrapSetuidRoot = true;
         },
         {}},
        {"no bwrap", [](Facts& f) { f.bwrapFound = false; }, {"bwrap is not installed", "bubblewrap package"}},
        {"no user namespaces",
         [](Facts& f) { f.userNamespaces = false; },
         {"user namespaces", "not setuid root", "user.max_user_namespaces"}},
        {"runtime directory of another user",
         [](Facts& f) { f.runtimeDirOwner = 0; },
         {"/run/user/1000 (XDG_RUNTIME_DIR) belongs to another user (uid 0)", "set XDG_RUNTIME_DIR"}},
        // Nothing for bubblewrap to bind: WebKit copes. The probe knows no owner then.
        {"no runtime directory",
         [](Facts& f) {
             f.runtimeDirExists = false;
             f.runtimeDirOwner = 0;
         },
         {}},
        {"runtime directory closed to its owner",
         [](Facts& f) { f.runtimeDirUsable = false; },
         {"cannot be entered and written", "set XDG_RUNTIME_DIR"}},
        {"runtime directory full",
         [](Facts& f) { f.runtimeDirFreeBytes = 0; },
         {"/run/user/1000 (XDG_RUNTIME_DIR) is full: 0 KiB", "at least 1024 KiB", "set XDG_RUNTIME_DIR"}},
        {"runtime directory just short of room",
         [](Facts& f) { f.runtimeDirFreeBytes = 1024 * 1024 - 4096; },
         {"is full: 1020 KiB"}},
        {"runtime directory with room just enough", [](Facts& f) { f.runtimeDirFreeBytes = 1024 * 1024; }, {}},
        {"runtime directory without free files",
         [](Facts& f) { f.runtimeDirFreeFiles = 3; },
         {"is full", "3 files free", "64 files"}},
    };
    for (const auto& c : cases) {
        Facts f = fine();
        c.change(f);
        const std::string text = SandboxCheck::problem(f);
        if (c.said.empty()) {
            EXPECT_EQ(text, "") << c.what;
            continue;
        }
        EXPECT_NE(text.find("WebKit's sandbox (bubblewrap)"), std::string::npos) << c.what;
        for (const char* part : c.said) EXPECT_NE(text.find(part), std::string::npos) << c.what << ": " << text;
    }
}

TEST(SandboxCheck, ThisTestProcessCanStartIt)
{
    // The suite's own web tests run WebKit here, so the probe must find nothing wrong.
    EXPECT_EQ(SandboxCheck::problem(SandboxCheck::probe()), "");
}

// Runs `check` in a child process (as `user` when given) and returns what it wrote, so that the
// child's environment, user, namespaces and mounts are its own.
std::string inChild(const std::function<std::string()>& check, uid_t user = uid_t(-1))
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::string said;
        if (user != uid_t(-1) && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
            said = "cannot become uid " + std::to_string(user);
        else
            said = check();
        if (write(pipeFds[1], said.data(), said.size()) < 0) _exit(2);
        _exit(0);
    }
    close(pipeFds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return said;
}

// A folder of the test's own, owned by `owner` with `mode`.
class Folder {
public:
    Folder(uid_t owner, mode_t mode)
    {
        char name[] = "/tmp/sandbox-check-XXXXXX";
        path_ = mkdtemp(name);
        if (chown(path_.c_str(), owner, owner) != 0 || chmod(path_.c_str(), mode) != 0) path_ += "/not-made";
    }
    ~Folder()
    {
        std::remove((path_ + "/bwrap").c_str());
        rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class SandboxProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to make other users' folders and mounts";
        if (access(bwrap_.c_str(), X_OK) != 0) GTEST_SKIP() << "no bwrap";
    }
    const std::string bwrap_ = "/usr/bin/bwrap";
};

// What the probe finds as another user: as root every folder is writable, so only a run as
// someone else shows the owner and the access rights being read.
TEST_F(SandboxProbe, ReadsTheRuntimeDirectoryAsTheUserRunningTheBook)
{
    const Folder rootsOwn(0, 0700), nobodysOwn(Nobody, 0700), nobodysClosed(Nobody, 0500);
    const auto problemAsNobody = [&](const std::string& dir) {
        return inChild([&] { return SandboxCheck::problem(SandboxCheck::probe(bwrap_, dir)); }, Nobody);
    };
    EXPECT_EQ(problemAsNobody(nobodysOwn.path()), "");
    EXPECT_NE(problemAsNobody(rootsOwn.path()).find("belongs to another user (uid 0)"), std::string::npos)
        << problemAsNobody(rootsOwn.path());
    EXPECT_NE(problemAsNobody(nobodysClosed.path()).find("cannot be entered and written"), std::string::npos)
        << problemAsNobody(nobodysClosed.path());
    // A runtime directory that is not there is no one's: nothing for bubblewrap to bind.
    EXPECT_EQ(problemAsNobody(nobodysOwn.path() + "/missing"), "");
}

TEST_F(SandboxProbe, OnlyASetuidBwrapOwnedByRootStandsInForUserNamespaces)
{
    const Folder folder(0, 0755);
    const std::string fake = folder.path() + "/bwrap";
    std::ofstream(fake) << "#!/bin/sh\n";
    struct Case {
        uid_t owner;
        mode_t mode;
        bool setuidRoot;
    };
    for (const Case c : {Case{0, 04755, true}, Case{Nobody, 04755, false}, Case{0, 0755, false}}) {
        ASSERT_EQ(chown(fake.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(chmod(fake.c_str(), c.mode), 0);  // after chown, which clears the setuid bit
        EXPECT_EQ(SandboxCheck::probe(fake, folder.path()).bwrapSetuidRoot, c.setuidRoot)
            << "owner " << c.owner << ", mode " << std::oct << c.mode;
    }
    EXPECT_FALSE(SandboxCheck::probe("", folder.path()).bwrapFound);
}

TEST_F(SandboxProbe, AUserNamespaceRefusedIsSeen)
{
    // The kernel refuses a new user namespace inside a chroot: one of / bound elsewhere.
    const Folder folder(0, 0700);
    const std::string said = inChild([&] {
        const std::string& root = folder.path();
        std::string result;
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("/", root.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 || chroot(root.c_str()) != 0 ||
            chdir("/") != 0)
            result = "cannot enter a chroot";
        else
            result = SandboxCheck::probe(bwrap_, "/tmp").userNamespaces ? "namespaces" : "refused";
        return result;
    });
    EXPECT_EQ(said, "refused");
    EXPECT_TRUE(SandboxCheck::probe(bwrap_, "/tmp").userNamespaces);
}

TEST_F(SandboxProbe, AFullRuntimeDirectoryIsSeen)
{
    const Folder folder(0, 0700);
    const std::string said = inChild([&] {
        const std::string& dir = folder.path();
        // In a mount namespace of the child's own: the mount goes with it.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return std::string("cannot mount a tmpfs");
        const int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'x');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) close(fd);
        return SandboxCheck::problem(SandboxCheck::probe(bwrap_, dir));
    });
    EXPECT_NE(said.find("is full: 0 KiB"), std::string::npos) << said;
}

TEST(SandboxCheck, WebKitsOwnSwitchTurnsTheCheckOff)
{
    // No bwrap on the PATH: the check fails, unless the user has turned the sandbox off.
    const auto withPath = [](bool switchedOff) {
        return inChild([switchedOff] {
            setenv("PATH", "/nonexistent", 1);
            if (switchedOff) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
            return SandboxCheck::problem(SandboxCheck::probe());
        });
    };
    EXPECT_NE(withPath(false).find("bwrap is not installed"), std::string::npos);
    EXPECT_EQ(withPath(true), "");
}
}  // namespace
