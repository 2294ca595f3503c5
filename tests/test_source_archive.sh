#!/usr/bin/env bash
# The step that lets "apt-get source" find Debian's qt6-base (scripts/deps.sh,
# driftmere_add_source_archive), over a table of the ways Debian 12 lists its archives: deb822
# .sources files only, one-line .list files only, a sources.list only, all of them, a disabled
# stanza, a third-party archive beside Debian's, and none at all. Each row lays out its own apt
# folder in a scratch folder, points apt at it (APT_CONFIG) and runs the step with a stand-in
# apt-get that only notes the update, never the machine's own /etc/apt or the network.
# Usage: test_source_archive.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=tests/support/checks.sh
. "$source_dir/tests/support/checks.sh"
make_work

main='http://deb.debian.org/debian'
security='http://deb.debian.org/debian-security'
deb822_debian="Types: deb
# a comment between the fields
URIs: $main
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
deb822_disabled="Types: deb
URIs: http://ftp.de.debian.org/debian/
Suites: bookworm-backports
Components: main
Enabled: no"
deb822_other="Types: deb
URIs: https://deb.nodesource.com/node_20.x
Suites: nodistro
Components: main"
list_debian="deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $main bookworm main
# deb $main bookworm contrib
deb $security/ bookworm-security main"
list_other="deb https://packages.cloud.google.com/apt cloud-sdk main"

# Runs the step in a scratch apt layout. $1: the row's name; then pairs of FILE CONTENT, with
# FILE relative to etc/apt/. Sets $etc, $status and $messages.
run_step() {
    local row=$1
    shift
    local top="$work/$row"
    etc="$top/etc/apt"
    mkdir -p "$etc/sources.list.d" "$etc/apt.conf.d" "$top/bin"
    while [ $# -gt 1 ]; do
        printf '%s\n' "$2" >"$etc/$1"
        shift 2
    done
    printf 'Dir "%s/";\n' "$top" >"$top/apt.conf"
    printf '#!/bin/sh\necho "$*" >>"%s/apt-get.calls"\n' "$top" >"$top/bin/apt-get"
    chmod 755 "$top/bin/apt-get"
    messages=$(
        set -euo pipefail
        export APT_CONFIG="$top/apt.conf" PATH="$top/bin:$PATH"
        # shellcheck source=scripts/deps.sh
        . "$source_dir/scripts/deps.sh"
        driftmere_add_source_archive 2>&1
    )
    status=$?
    calls=$(cat "$top/apt-get.calls" 2>/dev/null)
}

# The deb-src stanzas of a deb822 file, as "URI suites" lines, in order.
stanzas() {
    awk 'BEGIN { RS = "" } /(^|\n)Types: deb-src\n/ {
             u = s = ""; n = split($0, l, "\n")
             for (i = 1; i <= n; i++) {
                 if (l[i] ~ /^URIs:/) u = substr(l[i], 7)
                 if (l[i] ~ /^Suites:/) s = substr(l[i], 9)
             }
             print u " " s }' "$1" 2>/dev/null
}
entries_are() { [ "$(stanzas "$etc/sources.list.d/driftmere-src.sources")" = "$1" ]; }
lines_are() { [ "$(cat "$etc/sources.list.d/driftmere-src.list" 2>/dev/null)" = "$1" ]; }
no_file() { [ ! -e "$etc/sources.list.d/$1" ]; }
updated() { [ "$calls" = "update -qq" ]; }
one_clear_line() {
    [ "$status" -ne 0 ] && [ "$(printf '%s\n' "$messages" | grep -c .)" -eq 1 ] &&
        contains "$messages" "no Debian archive"
}

want_stanzas="$main bookworm bookworm-updates
$security bookworm-security"
want_lines="deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $main bookworm main
deb-src $security/ bookworm-security main"

run_step deb822-only sources.list.d/debian.sources "$deb822_debian"
check "deb822 only: succeeds" [ "$status" -eq 0 ]
check "deb822 only: a deb-src stanza per Debian archive" entries_are "$want_stanzas"
check "deb822 only: keeps the stanzas' other fields" \
    grep -qx 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
    "$etc/sources.list.d/driftmere-src.sources"
check "deb822 only: no one-line file" no_file driftmere-src.list
check "deb822 only: reads the new lists" updated

run_step list-only sources.list.d/debian.list "$list_debian"
check "one-line .list only: succeeds" [ "$status" -eq 0 ]
check "one-line .list only: a deb-src line per deb line, options kept" lines_are "$want_lines"
check "one-line .list only: no stanza file" no_file driftmere-src.sources

run_step sources-list-only sources.list "$list_debian"
check "sources.list only: a deb-src line per deb line" lines_are "$want_lines"

run_step both sources.list "$list_debian" sources.list.d/debian.sources "$deb822_debian" \
    sources.list.d/other.list "$list_other"
check "both kinds: succeeds" [ "$status" -eq 0 ]
check "both kinds: the stanzas" entries_are "$want_stanzas"
check "both kinds: the lines, no third-party archive" lines_are "$want_lines"

run_step others sources.list.d/debian.sources "$deb822_disabled

$deb822_other

$deb822_debian" sources.list.d/nodesource.sources "$deb822_other"
check "disabled and third-party stanzas: left out" entries_are "$want_stanzas"

run_step again sources.list.d/debian.sources "$deb822_debian"
run_step again
check "a second run: the same stanzas, not its own copied again" entries_are "$want_stanzas"

run_step third-party-only sources.list.d/nodesource.sources "$deb822_other" \
    sources.list.d/google.list "$list_other"
check "no Debian archive: fails with one clear line" one_clear_line
check "no Debian archive: writes nothing" no_file driftmere-src.sources
check "no Debian archive: no update" [ -z "$calls" ]

run_step nothing
check "no sources at all: fails with one clear line" one_clear_line
[ "$failures" -gt 0 ] && printf 'last messages:\n%s\n' "$messages"

echo "$failures failed"
[ "$failures" -eq 0 ]
