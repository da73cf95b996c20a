#!/bin/sh
# Installs the Debian packages the book needs: `install-deps.sh book` what building and running
# the book (and its package) takes; `install-deps.sh test` (the default) that and what the tests
# and the benchmark add. Quick when everything is there. Without root it uses sudo; without
# either it says what to install and exits with 1.
set -eu

BOOK_PACKAGES="
build-essential cmake pkg-config file
libgtkmm-4.0-dev libwebkitgtk-6.0-dev libjpeg-dev libglib2.0-dev-bin libx11-dev
bubblewrap fonts-dejavu-core fonts-liberation2 adwaita-icon-theme librsvg2-common
"
TEST_PACKAGES="
libgtest-dev googletest
libxext-dev libxtst-dev libxfixes-dev
xvfb xdotool x11-utils x11-apps x11-xserver-utils xauth openbox wmctrl weston
clang libclang-rt-dev
poppler-utils python3 python3-pil python3-gi openssl
dbus dbus-x11 at-spi2-core python3-pyatspi
desktop-file-utils appstream lintian
"

case "${1:-test}" in
    book) PACKAGES="$BOOK_PACKAGES" ;;
    test) PACKAGES="$BOOK_PACKAGES $TEST_PACKAGES" ;;
    *) echo "usage: $0 [book|test]" >&2; exit 2 ;;
esac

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
