#!/bin/sh
# Builds the book and the benchmark into build/ (with --growth also the grown books), then runs
# the start-up benchmark on its own X server inside a private session bus. Arguments go to
# bench-startup (see bench/README.md); the figures are written to build/bench/bench-startup.json
# (bench-growth.json with --growth) unless --json says otherwise.
#
# Unless --growth or --only-given is given, two more books are built through the kit, each in a
# build folder of its own under build/bench/books/, and measured beside the first: the second
# sample book (tests/books/second) and a large book that grow-book makes (400 documents in a
# folder, about 6 MB); in each the link at the top of the start page is followed.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
targets="book bench-floor bench-floor-webkit bench-floor-web-view bench-loop-probe bench-startup"
name=bench-startup
kit_books=yes
for arg in "$@"; do
    case "$arg" in
    --growth)
        targets="$targets bench-growth"
        name=bench-growth
        kit_books=no
        ;;
    --only-given) kit_books=no ;;
    esac
done
cmake -S . -B build >/dev/null
cmake --build build -j4 --target $targets >/dev/null

# A book built from its folder as a publisher builds theirs; prints its executable.
kit_book() {
    dir=build/bench/books/$1
    cmake -S . -B "$dir" -DBOOK_DIR="$2" -DBOOK_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$dir" -j4 --target book >/dev/null
    find "$dir" -maxdepth 1 -type f -perm -u+x | head -n 1
}

for arg do
    shift
    [ "$arg" = --only-given ] || set -- "$@" "$arg"
done
if [ "$kit_books" = yes ]; then
    cmake --build build -j4 --target grow-book >/dev/null
    folder=build/bench/books/large-folder
    if [ ! "$folder/book.html" -nt build/bench/grow-book ]; then
        rm -rf "$folder"
        build/bench/grow-book folder --documents 400 --bytes 6000000 tests/books/second "$folder"
    fi
    second=$(kit_book second "$PWD/tests/books/second")
    large=$(kit_book large "$PWD/$folder")
    # After the caller's books (or this build's): the first of those is their measure.
    set -- "$@" --extra-book "second=$second" --link second=100,200 --extra-book "large=$large" --link large=100,200
fi
exec dbus-run-session -- build/bench/bench-startup \
    --json "build/bench/$name.json" --log "build/bench/$name.log" "$@"
