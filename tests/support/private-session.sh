#!/bin/sh
# Runs a command in a D-Bus session of its own with a runtime directory of its own. The
# accessibility bus puts its socket in the runtime directory (without one, at one fixed path
# in the home folder), so two sessions that shared it would take each other's bus.
set -eu
runtime=$(mktemp -d "${TMPDIR:-/tmp}/book-session-XXXXXX")
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@"
