#!/bin/sh
# Installs what the book needs, builds the book alone (no tests) and opens it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh book
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOOK_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target book
exec ./build/Mirandolia
