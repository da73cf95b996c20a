#!/bin/sh
# Builds the book and runs the whole test suite on Debian 13 (trixie) from any Linux machine
# with the Debian archive in reach: in a root made with mmdebstrap from the archive, entered
# through bubblewrap (not chroot: WebKit's sandbox needs user namespaces, which the kernel
# refuses inside a chroot). Arguments go to ctest.
#
# The root is kept between runs (under /var/cache/mirandolia when that can be written, else
# the user's cache folder; BOOK_DEBIAN13_ROOT names another place) and made anew when the
# packages the tests need change. The source tree is bound read-only; the build goes to
# build-debian13/ beside it. BOOK_JOBS limits the parallel build and test jobs (all cores
# by default).
set -eu
cd "$(dirname "$0")/.."
source_dir=$(pwd)
export LC_ALL=C.UTF-8 LANG=C.UTF-8

if [ -n "${BOOK_DEBIAN13_ROOT:-}" ]; then
    root=$BOOK_DEBIAN13_ROOT
elif mkdir -p /var/cache/mirandolia 2>/dev/null && [ -w /var/cache/mirandolia ]; then
    root=/var/cache/mirandolia/debian13
else
    root=${XDG_CACHE_HOME:-$HOME/.cache}/mirandolia/debian13
fi

# What this machine needs to make and enter the root.
for tool in mmdebstrap bwrap; do
    if ! command -v $tool >/dev/null 2>&1; then
        ./scripts/install-deps.sh test
        break
    fi
done

packages=$(BOOK_DEBIAN_RELEASE=trixie ./scripts/install-deps.sh --list test)
stamp="trixie $packages"
if [ ! -f "$root/.book-packages" ] || [ "$(cat "$root/.book-packages")" != "$stamp" ]; then
    echo "Making the Debian 13 root in $root"
    made=$(date +%s)
    rm -rf "$root.new"
    mkdir -p "$(dirname "$root")"
    mmdebstrap --variant=apt --include="$(echo $packages | tr ' ' ',')" \
        --aptopt='APT::Install-Recommends "false"' trixie "$root.new" http://deb.debian.org/debian
    echo "$stamp" >"$root.new/.book-packages"
    rm -rf "$root"
    mv "$root.new" "$root"
    echo "Debian 13 root made in $(($(date +%s) - made)) s"
fi

mkdir -p build-debian13
started=$(date +%s)
# A fresh /tmp, /run and home; the machine's /dev and /sys. The root is the user's, so WebKit's
# own bubblewrap makes its namespaces inside, as on a Debian 13 desktop. The processes get a
# /proc of their own from unshare: bubblewrap's has parts of it covered, and the kernel lets a
# user who is not root (the tests run the book as nobody too) mount a /proc for a sandbox only
# where one is in full view.
status=0
bwrap --bind "$root" / --dev-bind /dev /dev --proc /proc --bind /sys /sys \
    --perms 01777 --tmpfs /tmp --tmpfs /run --tmpfs /root \
    --ro-bind "$source_dir" /src --bind "$source_dir/build-debian13" /build \
    --unshare-pid --die-with-parent --chdir /build \
    --clearenv --setenv PATH /usr/local/bin:/usr/bin:/bin --setenv HOME /root \
    --setenv LC_ALL C.UTF-8 --setenv LANG C.UTF-8 --setenv CI "${CI:-}" \
    --setenv BOOK_JOBS "${BOOK_JOBS:-$(nproc)}" \
    -- unshare --mount --pid --fork --mount-proc sh -c '
        set -eu
        /src/scripts/install-deps.sh test
        # A machine of its own, as every installed system has: D-Bus will not start without it.
        [ -s /etc/machine-id ] || dbus-uuidgen >/etc/machine-id
        . /etc/os-release && echo "Testing on $PRETTY_NAME"
        cmake -S /src -B /build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOOK_TESTS=ON >/dev/null
        cmake --build /build -j "$BOOK_JOBS"
        ctest --output-on-failure -j "$BOOK_JOBS" "$@"
    ' debian13 "$@" || status=$?
echo "Debian 13 build and tests: $(($(date +%s) - started)) s, exit status $status"
exit $status
