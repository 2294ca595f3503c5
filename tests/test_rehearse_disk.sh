#!/usr/bin/env bash
# The disk use scripts/rehearse reports: the file systems of its folders, found by their mount
# points, and the bytes used on them. Run on a tmpfs of its own (support/with_tmpfs.sh, in
# $DRIFTMERE_SMALL_DISK), whose device column ("driftmere-small-disk") names no file, as a tmpfs
# /tmp or an overlay root does not: its growth must count.
# Usage: with_tmpfs.sh SIZE test_rehearse_disk.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=tests/support/checks.sh
. "$source_dir/tests/support/checks.sh"
make_work
# shellcheck source=scripts/rehearse
. "$source_dir/scripts/rehearse"

disk=$DRIFTMERE_SMALL_DISK
mkdir -p "$disk/cache" "$disk/work"
mapfile -t mounts < <(rehearse_mounts "$disk/work" "$work" "$disk/cache" /)
check "the tmpfs is among the file systems, once, beside the others" \
    [ "$(printf '%s\n' "${mounts[@]}" | grep -cx -- "$disk")" -eq 1 ] &&
    contains " ${mounts[*]} " " / "
# Its growth alone, which nothing else on the machine changes.
mapfile -t mounts < <(rehearse_mounts "$disk/work" "$disk/cache")
before=$(rehearse_used "${mounts[@]}")
head -c 8M /dev/zero >"$disk/work/grown"
after=$(rehearse_used "${mounts[@]}")
check "8 MB written on the tmpfs count (${before:-nothing} to ${after:-nothing} bytes)" \
    [ $((after - before)) -ge $((8 * 1048576)) ]

echo "$failures failed"
[ "$failures" -eq 0 ]
