#!/bin/sh
# Prints the name of the Debian package that carries a thing on the release
# at hand, as dpkg and apt know it, never by a fixed version number:
#
#   debian-package.sh svg-plugin      Qt's SVG image plugin: qt6-svg-plugins
#                                     where the release has that package
#                                     (Debian 13), else libqt6svg6 (Debian 12)
#   debian-package.sh clang-runtime   the runtime libraries of the release's
#                                     clang (libclang-rt-14-dev on Debian 12,
#                                     libclang-rt-19-dev on Debian 13)
#   debian-package.sh kwin-shortcuts  what gives kwin_x11 its keyboard
#                                     shortcuts (Alt+Tab, Alt+F4): the daemon
#                                     kglobalacceld where the release has it
#                                     (Debian 13, only recommended by kwin);
#                                     nothing (an empty line) where kwin has
#                                     them built in (Debian 12)
#
# What is installed decides first (the package that holds the plugin, the
# clang that is there), then what apt would install. setup.sh installs by
# these names; the build names the plugin's package in the Debian package's
# dependencies and in the program's message when the plugin is missing.
# Exit status 1 when neither dpkg nor apt knows enough to say (apt's package
# lists not read yet).
set -eu

installed() {  # installed PACKAGE
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
candidate() {  # candidate PACKAGE: true when apt has a version of it to install
    version=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    [ -n "$version" ] && [ "$version" != "(none)" ]
}
known() {  # known PACKAGE: installed, or apt can install it
    installed "$1" || candidate "$1"
}

case "${1:-}" in
svg-plugin)
    owner=$(dpkg-query -S '*/qt6/plugins/imageformats/libqsvg.so' 2>/dev/null | sed -n '1s/[:,].*//p')
    if [ -n "$owner" ]; then
        echo "$owner"
    elif known qt6-svg-plugins; then
        echo qt6-svg-plugins
    elif known libqt6svg6; then
        echo libqt6svg6
    else
        exit 1
    fi
    ;;
clang-runtime)
    # The clang package depends on its versioned compiler, clang-N.
    if installed clang; then
        depends=$(dpkg-query -W -f='${Depends}' clang)
    else
        depends=$(apt-cache show --no-all-versions clang 2>/dev/null | sed -n 's/^Depends: //p' | head -n 1)
    fi
    major=$(echo "$depends" | tr ',' '\n' | sed -n 's/^ *clang-\([0-9][0-9]*\)\( .*\)*$/\1/p' | head -n 1)
    [ -n "$major" ] || exit 1
    echo "libclang-rt-$major-dev"
    ;;
kwin-shortcuts)
    if known kglobalacceld; then
        echo kglobalacceld
    elif known kwin-x11; then
        echo
    else
        exit 1
    fi
    ;;
*)
    echo "usage: $0 svg-plugin|clang-runtime|kwin-shortcuts" >&2
    exit 2
    ;;
esac
