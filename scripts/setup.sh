#!/bin/sh
# Installs the Debian packages ZelvanoR needs, by what they are for:
#
#   setup.sh run       building the program and running it (scripts/run.sh)
#   setup.sh package   that, and making its Debian package (cpack)
#   setup.sh test      all of that, and what the test suites, the fuzzer and
#                      the benchmarks use (scripts/test.sh); the default
#
# Each thing is installed under the name the release at hand gives it
# (scripts/debian-package.sh), so the same command serves Debian 12 and 13.
# Idempotent: quiet and quick when everything is already there, and then
# it needs no root.
set -eu
here=$(dirname "$0")

purpose=${1:-test}
case "$purpose" in
run | package | test) ;;
*)
    echo "usage: $0 [run|package|test]" >&2
    exit 2
    ;;
esac

# The names of the packages for the purpose, the release's own names
# included; a thing neither dpkg nor apt can name yet is left out and
# reported in $unnamed.
names() {
    unnamed=""
    # Building and running: the compiler and build tools, Qt, the X
    # library the window-manager requests use, the JPEG decoder, the
    # stemmer, the font, Qt's SVG image plugin (pictures at other scales than
    # 1) and python3 (configuring the test tree).
    list="cmake ninja-build g++ pkg-config python3
qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
libjpeg62-turbo-dev libstemmer-dev fonts-wine"
    release_name svg-plugin
    if [ "$purpose" = package ] || [ "$purpose" = test ]; then
        # The Debian package: dpkg-shlibdeps, and file to tell its programs.
        list="$list
dpkg-dev file"
    fi
    if [ "$purpose" = test ]; then
        # libjpeg's decoder to compare with; the end-to-end suite's X server,
        # window managers, tools and Wayland compositor; the accessibility
        # bus and its bindings, and a screen reader; Qt's translations; the packaging validators;
        # the fuzzer's compiler and runtime; memcheck; the benchmarks; kwin's
        # shortcuts where they are a package of their own.
        list="$list
libjpeg-turbo-progs
xvfb xauth openbox mutter kwin-x11 kwin-style-breeze xfwm4 xfce4-settings xdotool xclip x11-utils x11-xserver-utils wmctrl
imagemagick libxfixes3 weston xwayland qt6-wayland dbus-daemon dbus-bin strace gdb
at-spi2-core python3-gi gir1.2-atspi-2.0 qt6-translations-l10n orca
desktop-file-utils appstream
clang valgrind libbenchmark-dev"
        release_name clang-runtime
        release_name kwin-shortcuts
    fi
}
release_name() {  # release_name THING: adds the release's name for THING (if any) to $list
    if name=$(sh "$here/debian-package.sh" "$1"); then
        list="$list $name"
    else
        unnamed="$unnamed $1"
    fi
}
missing() {  # the packages of $list not installed
    # shellcheck disable=SC2086
    installed=$(dpkg-query -W -f='${Package} ${Status}\n' $list 2>/dev/null |
        awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }')
    missing=""
    for p in $list; do
        echo "$installed" | grep -qx "$p" || missing="$missing $p"
    done
}

names
missing
[ -z "$missing$unnamed" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    [ -n "$unnamed" ] && echo "setup: apt cannot name yet (no package lists):$unnamed" >&2
    [ -n "$missing" ] && echo "setup: missing Debian packages:$missing" >&2
    echo "setup: run this script as root (or: sudo $0 $purpose)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
echo "setup: reading the package lists (apt-get update)..." >&2
apt-get update -qq
# With the lists read, the release's names are known.
names
if [ -n "$unnamed" ]; then
    echo "setup: no Debian package of this release carries:$unnamed" >&2
    exit 1
fi
missing
[ -z "$missing" ] && exit 0
count=$(echo $missing | wc -w)
echo "setup: $count Debian packages to install:$missing" >&2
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
