#!/bin/sh
# Builds the book and the benchmark into build/, then runs the start-up benchmark on its own
# X server inside a private session bus. Arguments go to bench-startup (see bench/README.md);
# the figures are written to build/bench/bench-startup.json unless --json says otherwise.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target book bench-floor bench-startup >/dev/null
exec dbus-run-session -- build/bench/bench-startup \
    --json build/bench/bench-startup.json --log build/bench/bench-startup.log "$@"
