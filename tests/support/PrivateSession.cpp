/*
 * Replaces the current process with the session script, handing it this program's path and
 * arguments, so code after the call runs only where no new session is needed.
 */
#include "PrivateSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

void PrivateSession::enter(int argc, char** argv)
{
    if (std::getenv("BOOK_PRIVATE_SESSION")) return;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return;
    std::vector<char*> command{const_cast<char*>(BOOK_PRIVATE_SESSION_SCRIPT), const_cast<char*>("/proc/self/exe")};
    // The program as it was named, so that its messages name it so.
    std::string self(4096, '\0');
    // readlink adds no terminator, hence the resize; if it fails, the /proc path stays.
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0) {
        self.resize(length);
        command.back() = self.data();
    }
    for (int i = 1; i < argc; ++i) command.push_back(argv[i]);
    command.push_back(nullptr);
    execv(command[0], command.data());
    std::perror(BOOK_PRIVATE_SESSION_SCRIPT);
    std::exit(2);
}
