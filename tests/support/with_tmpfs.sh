#!/usr/bin/env bash
# Runs a command with a small file system of its own: a tmpfs of the given size (as mount takes
# it: 4m, 512k), mounted in a mount namespace of its own, so that nobody else sees it and it goes
# with the command. The command finds its path in DRIFTMERE_SMALL_DISK; the folder is open to
# every user (mode 1777), as /tmp is.
# Usage: with_tmpfs.sh SIZE command [args...]
# Mounting needs root (the tests run as root in CI). Where it cannot be done, the script says why
# and exits with 77, which CTest counts as a skipped test (SKIP_RETURN_CODE), never as a pass.
set -u
skip() {
    echo "with_tmpfs: SKIPPED: $*" >&2
    exit 77
}
if [ -z "${DRIFTMERE_SMALL_DISK_NAMESPACE:-}" ]; then
    [ "$(id -u)" -eq 0 ] || skip "mounting a small tmpfs needs root; run the tests as root"
    unshare --mount --propagation private true 2>/dev/null ||
        skip "no mount namespace can be made here (unshare --mount failed)"
    DRIFTMERE_SMALL_DISK_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi
size=$1
shift
disk=$(mktemp -d)
if ! mount -t tmpfs -o "size=$size,mode=1777" driftmere-small-disk "$disk"; then
    rmdir "$disk"
    skip "cannot mount a tmpfs of $size"
fi
cleanup() {
    umount "$disk" 2>/dev/null
    rmdir "$disk" 2>/dev/null
}
trap cleanup EXIT
export DRIFTMERE_SMALL_DISK=$disk
"$@"
