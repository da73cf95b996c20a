#!/bin/sh
# Installs the Debian packages needed to build, run and test the book.
# Idempotent: does nothing (quickly) when everything is already there.
set -eu

PACKAGES="
build-essential cmake pkg-config
libgtkmm-4.0-dev libwebkitgtk-6.0-dev libjpeg-dev libglib2.0-dev-bin
libgtest-dev googletest libx11-dev
libxext-dev libxtst-dev
fonts-dejavu-core fonts-liberation2
xvfb xdotool x11-utils x11-apps xauth openbox wmctrl
clang libclang-rt-dev
poppler-utils python3 python3-pil openssl
dbus dbus-x11 at-spi2-core
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
