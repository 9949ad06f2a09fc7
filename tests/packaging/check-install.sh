#!/bin/sh
# Checks what `cmake --install` puts in place, in a staging folder:
#
#   check-install.sh stage BUILD STAGE      install BUILD under STAGE (prefix /usr)
#   check-install.sh desktop STAGE          desktop-file-validate, and the entry's facts
#   check-install.sh metainfo STAGE         appstreamcli validate --no-net, and its facts
#   check-install.sh icons STAGE ICON       the hicolor icons; 16x16 equals ICON's image
#
# Any message from a validator fails the check, warnings and hints included.
set -eu

id=io.github.zelvanor.ZelvanoR
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
need() {  # need TOOL PACKAGE
    command -v "$1" >/dev/null 2>&1 || fail "$1 not found; install the Debian package $2 (scripts/setup.sh)"
}
value() {  # value FILE KEY: the key's value in the [Desktop Entry] group
    sed -n '/^\[Desktop Entry\]/,/^\[/p' "$1" | sed -n "s/^$2=//p"
}
expect() {  # expect WHAT ACTUAL WANTED
    [ "$2" = "$3" ] || fail "$1 is '$2', expected '$3'"
}

mode=${1:-}
case "$mode" in
stage)
    build=$2 stage=$3
    rm -rf "$stage"
    DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" --prefix /usr
    [ -x "$stage/usr/bin/zelvanor" ] || fail "usr/bin/zelvanor not installed"
    gzip -t "$stage/usr/share/man/man1/zelvanor.1.gz" || fail "no manual page"
    ;;

desktop)
    stage=$2
    need desktop-file-validate desktop-file-utils
    entry=$stage/usr/share/applications/$id.desktop
    [ -f "$entry" ] || fail "$entry not installed"
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    expect Exec "$(value "$entry" Exec)" zelvanor
    [ -x "$stage/usr/bin/$(value "$entry" Exec)" ] || fail "Exec names no installed program"
    expect Icon "$(value "$entry" Icon)" "$id"
    expect StartupWMClass "$(value "$entry" StartupWMClass)" zelvanor
    expect Terminal "$(value "$entry" Terminal)" false
    for key in 'Name' 'GenericName' 'GenericName\[ru\]' 'Comment' 'Comment\[ru\]' 'Keywords' 'Categories'; do
        [ -n "$(value "$entry" "$key")" ] || fail "the entry has no $key"
    done
    ;;

metainfo)
    stage=$2
    need appstreamcli appstream
    metainfo=$stage/usr/share/metainfo/$id.metainfo.xml
    [ -f "$metainfo" ] || fail "$metainfo not installed"
    out=$(appstreamcli validate --no-net --strict --no-color "$metainfo" 2>&1) || {
        # The developer is given by the <developer> tag, which AppStream 1.0
        # asks for in place of developer_name; AppStream before 1.0 (Debian
        # 12) does not know it and says so as an info, the one issue let pass.
        version=$(appstreamcli --version | sed -n 's/.*version: *\([0-9][0-9]*\)\..*/\1/p')
        issues=$(echo "$out" | grep -E '^[EWIP]: ' || true)
        [ "${version:-0}" -lt 1 ] && [ "$(echo "$issues" | grep -cv ': unknown-tag developer$')" -eq 0 ] &&
            [ -n "$issues" ] || fail "appstreamcli: $out"
    }
    "${PYTHON3:-python3}" "$here/check_metainfo.py" "$metainfo" "$stage"
    ;;

icons)
    stage=$2 icon=$3
    "${PYTHON3:-python3}" "$here/check_icons.py" "$stage/usr/share/icons/hicolor" "$id" "$icon"
    ;;

*)
    sed -n '2,10s/^# \{0,1\}//p' "$0" >&2
    exit 2
    ;;
esac
echo "ok: $mode"
