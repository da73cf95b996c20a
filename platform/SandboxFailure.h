#pragma once

// When WebKit cannot start one of its processes after all (the runtime directory filled up
// since the start, a process killed as it was being launched), it ends the program with a
// fatal error of its own. From install() on, such an error first ends every process the
// program started (the sandbox's bwrap and xdg-dbus-proxy would outlive it), then says why on
// the standard error, with what the sandbox check finds now, and ends the program with status 1.
// A window cannot be shown from there (the error comes inside the main loop's dispatch, and
// WebKit's sources, run again by a nested loop, fail again where GLib aborts at once), so with
// showInWindow() the program's windows go and the running executable is started again, with
// WindowOption and the reason, to show it; the program ends once that one has.
namespace SandboxFailure {
// What the program is started with to show only the reason (argv[1]; argv[2] is the reason).
inline constexpr char WindowOption[] = "--sandbox-failure-window";
void install();
// The reason is also shown in a window, by the executable started again (the book's own start).
void showInWindow();
// The processes started by this one, directly or not, and the detached D-Bus proxies of its
// sandbox; ends them (SIGKILL: bwrap ignores SIGTERM).
void endDescendants();
}  // namespace SandboxFailure
