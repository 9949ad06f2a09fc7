#!/bin/sh
# Installs the Debian packages the build, the program and the test suites
# need. Idempotent: quiet and quick when everything is already there.
set -eu

packages="cmake ninja-build g++ pkg-config
qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libqt6svg6
libjpeg62-turbo-dev libjpeg-turbo-progs
fonts-wine
xvfb xauth openbox mutter kwin-x11 kwin-style-breeze xfwm4 xfce4-settings xdotool xclip x11-utils x11-xserver-utils wmctrl imagemagick libxfixes3
weston xwayland qt6-wayland dbus-daemon dbus-bin strace gdb
at-spi2-core python3-gi gir1.2-atspi-2.0 qt6-translations-l10n orca
desktop-file-utils appstream dpkg-dev file
clang libclang-rt-14-dev valgrind python3
libbenchmark-dev libstemmer-dev"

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
count=$(echo $missing | wc -w)
export DEBIAN_FRONTEND=noninteractive
echo "setup: $count Debian packages to install:$missing" >&2
echo "setup: reading the package lists (apt-get update)..." >&2
apt-get update -qq
# What the packages and everything they pull in weigh, before fetching them.
# shellcheck disable=SC2086
size=$(apt-get install -y --no-install-recommends --print-uris $missing 2>/dev/null |
    awk "/^'/ { n++; b += \$3 } END { printf \"%d packages, %.1f MB\", n, b / 1000000 }")
echo "setup: downloading $size..." >&2
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends --download-only $missing >/dev/null
echo "setup: unpacking and configuring..." >&2
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing >/dev/null
echo "setup: done" >&2
