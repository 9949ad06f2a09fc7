#!/bin/sh
# Installs the Debian packages the build, the program and the test suites
# need. Idempotent: quiet and quick when everything is already there.
set -eu

packages="cmake ninja-build g++ pkg-config
qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libqt6svg6
libjpeg62-turbo-dev libjpeg-turbo-progs
fonts-wine
xvfb xauth openbox xdotool xclip x11-utils x11-xserver-utils wmctrl imagemagick libxfixes3
weston xwayland qt6-wayland dbus-daemon dbus-bin strace
at-spi2-core python3-gi gir1.2-atspi-2.0 qt6-translations-l10n
desktop-file-utils appstream dpkg-dev file
clang libclang-rt-14-dev valgrind python3
libbenchmark-dev"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing Debian packages:$missing" >&2
    echo "setup: run this script as root (or: sudo apt-get install$missing)" >&2
    exit 1
fi
echo "setup: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
