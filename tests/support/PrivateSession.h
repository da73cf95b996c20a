#pragma once

// A test program that starts the toolkit and WebKit runs inside private-session.sh: a D-Bus
// session and runtime folder of its own, removed once everything started in it has ended.
// Without one, GLib would autolaunch a session bus per X server (when XDG_RUNTIME_DIR is
// unset) whose services, such as the document portal and its FUSE folder, outlive the tests.
namespace PrivateSession {
// Runs this program again inside a private session, with the same arguments, unless it runs
// in one already or only lists its tests; returns only in those cases.
void enter(int argc, char** argv);
}  // namespace PrivateSession
