#pragma once

// When WebKit cannot start one of its processes after all (the runtime directory filled up
// since the start, a process killed as it was being launched), it ends the program with a
// fatal error of its own. From install() on, such an error first ends every process the
// program started (the sandbox's bwrap and xdg-dbus-proxy would outlive it), then tells the
// reader why in a window of its own, and ends the program with status 1 once it is closed.
namespace SandboxFailure {
void install();
// The processes started by this one, directly or not; ends them (SIGKILL: bwrap ignores SIGTERM).
void endDescendants();
}  // namespace SandboxFailure
