#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Display numbers of ours; Xvfb's own choice and other programs' start from 0.
constexpr int FirstNumber = 1000, Numbers = 4000;

// Whether the socket file of display `number` is served by process `server`.
bool socketFileLeadsTo(int number, pid_t server)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool leads = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == server;
    close(fd);
    return leads;
}
}  // namespace

XvfbServer::XvfbServer(const std::string& screen)
{
    // One lock file for all the numbers: byte N - FirstNumber stands for display N. Its locks
    // belong to the open file (OFD), so they go with the descriptor, or with the process.
    lock_ = open("/tmp/.mirandolia-displays.lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (lock_ < 0) throw std::runtime_error("/tmp/.mirandolia-displays.lock cannot be opened");
    fchmod(lock_, 0666);  // every user's tests share it (the umask took its say)
    // Programs started together start from different numbers.
    const int first = static_cast<int>(getpid() % Numbers);
    for (int i = 0, started = 0; i < Numbers && started < 20; ++i) {
        const int number = FirstNumber + (first + i) % Numbers;
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = number - FirstNumber;
        range.l_len = 1;
        if (fcntl(lock_, F_OFD_SETLK, &range) != 0) continue;
        ++started;
        if (start(number, screen)) {
            display_ = ":" + std::to_string(number);
            setenv("DISPLAY", display_.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            return;
        }
        endServer();
        range.l_type = F_UNLCK;
        fcntl(lock_, F_OFD_SETLK, &range);
    }
    close(std::exchange(lock_, -1));
    throw std::runtime_error("Xvfb did not start (is it installed?)");
}

bool XvfbServer::start(int number, const std::string& screen)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    const std::string display = ":" + std::to_string(number);
    // The one descriptor Xvfb writes to once it accepts connections; named before the fork,
    // as the child may only make system calls until it runs Xvfb.
    constexpr int ReadyFd = 99;
    const std::string ready = std::to_string(ReadyFd);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The server ends with the test program, even when a signal or a crash ends that
        // (killed, it removes nothing, so the number's next server is safe).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        if (fds[1] == ReadyFd)
            fcntl(ReadyFd, F_SETFD, 0);
        else
            dup2(fds[1], ReadyFd);
        // -br: a black root, so a window's first frame shows against it.
        execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", ready.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", "-br", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number once it accepts connections; it ends without a word
    // when the number is taken.
    std::string written;
    for (char c;;) {
        const ssize_t n = read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1 || c == '\n') break;
        written += c;
    }
    close(fds[0]);
    return written == std::to_string(number) && socketFileLeadsTo(number, pid_);
}

void XvfbServer::endServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::stop()
{
    endServer();
    // Only now, with the server's files gone, may another server take the number.
    if (lock_ >= 0) close(std::exchange(lock_, -1));
}
