#pragma once
#include <cstdint>
#include <limits>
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
    // Room left in it for what WebKit writes there as it starts each process (the sandbox's
    // information files, the D-Bus proxy's sockets).
    std::uint64_t runtimeDirFreeBytes = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t runtimeDirFreeFiles = std::numeric_limits<std::uint64_t>::max();
};

// What the runtime directory must have free. Each process WebKit starts takes a few files
// there, a page of memory each on the usual tmpfs.
constexpr std::uint64_t MinimumFreeBytes = 1024 * 1024;
constexpr std::uint64_t MinimumFreeFiles = 64;

// Empty when the sandbox can start; otherwise which condition failed and what to do.
std::string problem(const Facts& facts);
// The facts of this process and machine. Returns immediately with everything fine when the
// user has turned WebKit's sandbox off themselves.
Facts probe();
// The facts for the bwrap at `bwrap` (empty: none found) and the runtime directory `runtimeDir`,
// as this process's user.
Facts probe(const std::string& bwrap, const std::string& runtimeDir);
}  // namespace SandboxCheck
