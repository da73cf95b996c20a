#!/bin/sh
# Builds the book and the benchmark into build/ (with --growth also the grown books), then runs
# the start-up benchmark on its own X server inside a private session bus. Arguments go to
# bench-startup (see bench/README.md); the figures are written to build/bench/bench-startup.json
# (bench-growth.json with --growth) unless --json says otherwise.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
targets="book bench-floor bench-floor-webkit bench-floor-web-view bench-loop-probe bench-startup"
name=bench-startup
for arg in "$@"; do
    if [ "$arg" = --growth ]; then
        targets="$targets bench-growth"
        name=bench-growth
    fi
done
cmake -S . -B build >/dev/null
cmake --build build -j4 --target $targets >/dev/null
exec dbus-run-session -- build/bench/bench-startup \
    --json "build/bench/$name.json" --log "build/bench/$name.log" "$@"
