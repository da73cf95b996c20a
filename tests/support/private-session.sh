#!/bin/sh
# Runs a command in a D-Bus session of its own with a runtime directory of its own. The
# accessibility bus puts its socket in the runtime directory (without one, at one fixed path
# in the home folder), so two sessions that shared it would take each other's bus.
#
# The session bus starts nothing but the accessibility bus and dconf: no portal (whose FUSE
# mount in the runtime directory would outlive the session) and no other desktop service.
# At the end it waits for every process the session started before the folder goes.
set -eu
session=$(mktemp -d "${TMPDIR:-/tmp}/book-session-XXXXXX")
runtime=$session/run
services=$session/services
mkdir -m 700 "$runtime" "$services"

# What the session may start: the system's own service files for these names only.
for name in org.a11y.Bus ca.desrt.dconf; do
    for dir in $(echo "${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" | tr : ' '); do
        if [ -f "$dir/dbus-1/services/$name.service" ]; then
            ln -s "$dir/dbus-1/services/$name.service" "$services/$name.service"
            break
        fi
    done
done
cat > "$session/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$runtime</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

# Processes that were started in this session: each carries its runtime directory.
session_processes() {
    grep -lsxzF "XDG_RUNTIME_DIR=$runtime" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "$$" || true
}

finish() {
    # The bus has gone; what it started (the accessibility bus, its registry) ends after it.
    waited=0
    while [ -n "$(session_processes)" ] && [ "$waited" -lt 300 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    left=$(session_processes)
    [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
    while [ -n "$(session_processes)" ]; do sleep 0.1; done
    rm -rf "$session"
}
trap finish EXIT
# BOOK_PRIVATE_SESSION tells a test program that it runs in one (PrivateSession.h).
XDG_RUNTIME_DIR=$runtime BOOK_PRIVATE_SESSION=$session dbus-run-session --config-file="$session/bus.conf" -- "$@"
