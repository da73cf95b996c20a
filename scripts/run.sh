#!/bin/sh
# Builds the book and opens it.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/Mirandolia
