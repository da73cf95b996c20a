/*
 * Starts an executable with one flag, gathers its standard output through a pipe until that
 * closes, then reaps it and splits the text into lines.
 */
#include "tests/res/ResTestChild.h"

#include <cerrno>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

ResTestChild::Outcome ResTestChild::run(const std::string& executable, std::string_view flag)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    // A string_view need not end in a null, which execv requires.
    const std::string flagText(flag);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // No shell in between: the path is passed exactly as it is.
        char* const argv[] = {const_cast<char*>(executable.c_str()),
                              const_cast<char*>(flagText.c_str()), nullptr};
        ::execv(executable.c_str(), argv);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // Read to the end before waiting: a child blocked on a full pipe would never exit.
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    Outcome outcome;
    // A child ended by a signal keeps the -1; one whose execv failed gives 127.
    if (WIFEXITED(status))
        outcome.exitStatus = WEXITSTATUS(status);
    // "a\nb\n" gives "a" and "b", with no empty line after the last break; "a\n\nb" keeps its
    // empty middle line, and empty output gives no lines.
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            outcome.lines.push_back(output.substr(start));
            break;
        }
        outcome.lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return outcome;
}
