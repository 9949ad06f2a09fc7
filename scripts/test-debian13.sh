#!/bin/sh
# Runs the README's test command (scripts/test.sh) on Debian 13 ("trixie"),
# as on a technician's fresh Debian 13 machine: in a minimal Debian 13 root
# of its own, entered with chroot, in a fresh clone of the current commit.
#
#   scripts/test-debian13.sh [COMMAND [ARGUMENT...]]
#
# COMMAND (default scripts/test.sh) runs in the clone's folder, as root.
# Needs root and the network; installs debootstrap where it is missing.
#
# The root is made once with `debootstrap --variant=minbase trixie` (in
# about a minute) and kept, with the packages the test command installs
# and a compiler cache, in ${XDG_CACHE_HOME:-$HOME/.cache}/zelvanor/debian13
# (or ZELVANOR_DEBIAN13_ROOT); delete that folder to start from nothing.
# ZELVANOR_DEBIAN_MIRROR names another Debian mirror. Each run clones the
# commit anew (what is not committed is not tested), binds /proc, /sys,
# /dev and /dev/pts into the root and puts a tmpfs on /dev/shm, and undoes
# those mounts however it ends. The exit status is the command's.
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
    echo "test-debian13: run this script as root (debootstrap, mount and chroot need it)" >&2
    exit 1
fi
if ! command -v debootstrap >/dev/null 2>&1; then
    echo "test-debian13: installing debootstrap..." >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

root=${ZELVANOR_DEBIAN13_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvanor/debian13}
mirror=${ZELVANOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "test-debian13: uncommitted changes are not tested, only commit $commit" >&2
[ $# -gt 0 ] || set -- scripts/test.sh

seconds() { date +%s; }
took() {  # took START: minutes and seconds since START
    elapsed=$(($(seconds) - $1))
    printf '%dm%02ds' $((elapsed / 60)) $((elapsed % 60))
}

# Commands for the root, with a clean environment.
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

if ! grep -qs '^VERSION_CODENAME=trixie$' "$root/etc/os-release"; then
    start=$(seconds)
    echo "test-debian13: making a Debian 13 root in $root (debootstrap)..." >&2
    rm -rf "$root.new"
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase trixie "$root.new" "$mirror" >"$root.log" 2>&1 || {
        echo "test-debian13: debootstrap failed; see $root.log" >&2
        exit 1
    }
    # No services start inside the root, as in any chroot.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    rm -rf "$root"
    mv "$root.new" "$root"
    echo "test-debian13: root made in $(took "$start")" >&2
fi
root=$(cd "$root" && pwd -P)
cp /etc/resolv.conf "$root/etc/resolv.conf"

mounted=""
unmount() {
    # Whatever still runs in the root (a test's X server, a bus) holds its
    # mounts: end those processes first.
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "${proc#/proc/}" 2>/dev/null || true
    done
    for m in $mounted; do
        umount "$root/$m" 2>/dev/null || umount -l "$root/$m" || true
    done
    mounted=""
}
trap unmount EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mount_in_root() {  # mount_in_root WHERE MOUNT-ARGUMENT...: mounts on $root/WHERE
    where=$1
    shift
    mkdir -p "$root/$where"
    mount "$@" "$root/$where"
    mounted="$where $mounted"
}
mount_in_root proc --bind /proc
mount_in_root sys --bind /sys
mount_in_root dev --bind /dev
mount_in_root dev/pts --bind /dev/pts
mount_in_root dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs

# A compiler cache kept in the root, so that later runs build quickly; it
# changes no outcome.
if ! in_root sh -c 'command -v ccache' >/dev/null; then
    echo "test-debian13: installing ccache in the root..." >&2
    in_root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ccache >/dev/null'
fi

echo "test-debian13: cloning $commit into the root..." >&2
clone=/root/zelvanor
rm -rf "${root:?}$clone"
git clone --quiet --no-checkout "$(pwd)" "$root$clone"
git -C "$root$clone" checkout --quiet --detach "$commit"

echo "test-debian13: running $* on Debian 13..." >&2
start=$(seconds)
status=0
# Waited for in the background, so that a signal ends the wait at once (and
# the exit undoes the mounts) instead of waiting for the command.
in_root sh -c 'cd "$0" && exec "$@"' "$clone" "$@" &
wait $! || status=$?
echo "test-debian13: $* ended with status $status after $(took "$start")" >&2
exit "$status"
