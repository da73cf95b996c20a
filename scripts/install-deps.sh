#!/bin/sh
# Installs the Debian packages the book needs: `install-deps.sh book` what building and running
# the book (and its package) takes; `install-deps.sh test` (the default) that and what the tests
# and the benchmark add. Quick when everything is there. Without root it uses sudo; without
# either it says what to install and exits with 1. `install-deps.sh --list book|test` prints
# the packages for this release and installs nothing.
#
# Debian 12 (bookworm) and Debian 13 (trixie) are supported: the release comes from
# /etc/os-release (BOOK_DEBIAN_RELEASE=bookworm|trixie overrides it, for listing another's).
set -eu

list_only=""
if [ "${1:-}" = "--list" ]; then
    list_only=1
    shift
fi

release=${BOOK_DEBIAN_RELEASE:-}
if [ -z "$release" ] && [ -r /etc/os-release ]; then
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
fi
case "$release" in
    bookworm | trixie) ;;
    *)
        echo "$0: this is neither Debian 12 (bookworm) nor Debian 13 (trixie); installing the packages of Debian 12" >&2
        release=bookworm
        ;;
esac

BOOK_PACKAGES="
build-essential cmake pkg-config file
libgtkmm-4.0-dev libwebkitgtk-6.0-dev libjpeg-dev libglib2.0-dev-bin libx11-dev
bubblewrap fonts-dejavu-core adwaita-icon-theme librsvg2-common
libzip-dev libxml2-dev
"
TEST_PACKAGES="
libgtest-dev googletest
libxext-dev libxtst-dev libxfixes-dev
xvfb xdotool x11-utils x11-apps x11-xserver-utils xauth openbox wmctrl weston
clang libclang-rt-dev
poppler-utils python3 python3-pil python3-gi openssl
dbus dbus-x11 at-spi2-core python3-pyatspi
desktop-file-utils appstream lintian
fonts-wqy-microhei
"
# What differs between the releases. Debian 12's Liberation 2 fonts are a package of their own
# (its fonts-liberation is the older 1.x; on Debian 13 fonts-liberation2 is only a transitional
# name). On Debian 13 the tests add the screen reader, read through its debug log (on Debian
# 12 no screen reader reaches the page); on Debian 12, mmdebstrap makes the Debian 13 lane's root.
case "$release" in
    bookworm)
        BOOK_PACKAGES="$BOOK_PACKAGES fonts-liberation2"
        TEST_PACKAGES="$TEST_PACKAGES mmdebstrap"
        ;;
    trixie)
        BOOK_PACKAGES="$BOOK_PACKAGES fonts-liberation"
        TEST_PACKAGES="$TEST_PACKAGES orca"
        ;;
esac

case "${1:-test}" in
    book) PACKAGES="$BOOK_PACKAGES" ;;
    test) PACKAGES="$BOOK_PACKAGES $TEST_PACKAGES" ;;
    *) echo "usage: $0 [--list] [book|test]" >&2; exit 2 ;;
esac

if [ -n "$list_only" ]; then
    echo $PACKAGES
    exit 0
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    cat >&2 <<ADVICE
These Debian packages are missing:$missing
Installing them needs root, and sudo is not available. As root (for example after \`su -\`), run:
    apt-get update && apt-get install --no-install-recommends$missing
then run this command again.
ADVICE
    exit 1
fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
