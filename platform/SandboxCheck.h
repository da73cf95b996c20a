#pragma once
#include <string>

// Whether WebKit's web process sandbox (bubblewrap) can start here. WebKit aborts the whole
// program when it cannot, so the book asks first and says what is wrong instead.
namespace SandboxCheck {
struct Facts {
    bool bwrapFound = true;
    bool bwrapSetuidRoot = false;
    bool userNamespaces = true;  // an unprivileged process may make a user namespace
    std::string runtimeDir;      // where WebKit puts its sockets (XDG_RUNTIME_DIR)
    bool runtimeDirExists = true;
    bool runtimeDirUsable = true;  // this user may enter it and write in it
    unsigned runtimeDirOwner = 0;
    unsigned user = 0;
};

// Empty when the sandbox can start; otherwise which condition failed and what to do.
std::string problem(const Facts& facts);
// The facts of this process and machine. Returns immediately with everything fine when the
// user has turned WebKit's sandbox off themselves.
Facts probe();
}  // namespace SandboxCheck
