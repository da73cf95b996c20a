#!/bin/sh
# Builds the book and runs the whole test suite. Tests that need a display start their own
# Xvfb server, so no display is needed here.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
