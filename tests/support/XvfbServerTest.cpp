// The private X server's display stays reachable through its socket file, which is all that
// WebKit's sandboxed web process can reach, while other X servers come and go.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "XvfbServer.h"

namespace {
sockaddr_un displayAddress(int number, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    path.copy(address.sun_path + (abstract ? 1 : 0), sizeof address.sun_path - 2);
    return address;
}

socklen_t sizeOf(const sockaddr_un& address, bool abstract)
{
    return abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(address.sun_path + 1))
                    : socklen_t(sizeof address);
}

// A listening socket under display `number`'s name, abstract or as its file; -1 when taken.
int listenAs(int number, bool abstract)
{
    const auto address = displayAddress(number, abstract);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!abstract) unlink(address.sun_path);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeOf(address, abstract)) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The process serving a socket file, or 0.
pid_t serverOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    close(fd);
    return connected ? peer.pid : 0;
}

TEST(XvfbServer, AnotherServerEndingMeanwhileLeavesItsSocketFileAlone)
{
    // Another X server on the lowest free number, as X servers choose theirs, ends: its
    // abstract name is free at once, its socket file removed a moment later. On a machine where
    // no X server has run yet their folder is not there: made as X servers make it.
    if (mkdir("/tmp/.X11-unix", 01777) == 0) chmod("/tmp/.X11-unix", 01777);
    int number = 0, abstract = -1;
    for (; abstract < 0 && number < 1000; ++number) abstract = listenAs(number, true);
    --number;
    ASSERT_GE(abstract, 0);
    const int file = listenAs(number, false);
    ASSERT_GE(file, 0);
    close(abstract);

    XvfbServer server;
    close(file);
    unlink(displayAddress(number, false).sun_path);

    const std::string path = "/tmp/.X11-unix/X" + server.display().substr(1);
    EXPECT_EQ(serverOf(path), server.pid()) << server.display();
    EXPECT_EQ(getenv("DISPLAY"), server.display());
}

TEST(XvfbServer, ProgramsSideBySideGetServersOfTheirOwn)
{
    XvfbServer first, second;
    EXPECT_NE(first.display(), second.display());
    for (const XvfbServer* server : {&first, &second})
        EXPECT_EQ(serverOf("/tmp/.X11-unix/X" + server->display().substr(1)), server->pid());
    const std::string display = first.display();
    first.stop();
    EXPECT_EQ(serverOf("/tmp/.X11-unix/X" + display.substr(1)), 0);
}
}  // namespace
