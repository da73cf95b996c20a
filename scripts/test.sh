#!/bin/sh
# Installs what the book, its tests and the benchmark need, builds everything and runs the
# whole test suite. Tests that need a display start their own Xvfb, so no display is needed here.
set -eu
cd "$(dirname "$0")/.."
# The tests read and write Russian text: a UTF-8 locale whatever the caller's is.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
./scripts/install-deps.sh test
./scripts/build.sh -DBOOK_TESTS=ON
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
