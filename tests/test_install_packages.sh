#!/usr/bin/env bash
# How scripts/deps.sh installs missing packages (driftmere_install_packages): apt-get must get
# DEBIAN_FRONTEND=noninteractive however it is started, so that a debconf question, which -qq and
# the redirection would hide, can never hold the install. Each row runs the step with stand-ins
# on PATH: `id` says which user runs it, `dpkg-query` finds nothing installed, `sudo` resets the
# environment as sudo's env_reset does, and `apt-get` only notes what it got.
# Usage: test_install_packages.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=tests/support/checks.sh
. "$source_dir/tests/support/checks.sh"
make_work

# Runs the step for the packages given as the user id $1 ("none" in $2: no sudo on PATH). Sets
# $status, $messages and $calls (one line per apt-get call: "DEBIAN_FRONTEND=<value> <args>").
run_step() {
    local uid=$1 with_sudo=$2
    shift 2
    local bin="$work/bin-$uid-$with_sudo"
    rm -rf "$bin" "$work/calls"
    mkdir -p "$bin"
    printf '#!/bin/sh\n[ "$1" = -u ] && { echo %s; exit 0; }\nexec /usr/bin/id "$@"\n' "$uid" \
        >"$bin/id"
    printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
    printf '#!/bin/sh\necho "DEBIAN_FRONTEND=${DEBIAN_FRONTEND-} $*" >>"%s/calls"\n' "$work" \
        >"$bin/apt-get"
    if [ "$with_sudo" = sudo ]; then
        # env_reset: the command gets a fresh environment with little more than PATH.
        printf '#!/bin/sh\nexec /usr/bin/env -i PATH="$PATH" "$@"\n' >"$bin/sudo"
    fi
    chmod 755 "$bin"/*
    messages=$(
        # The stand-ins come first; without sudo, nothing else is reached, not even a sudo of
        # the machine's.
        export PATH="$bin:/usr/bin:/bin"
        [ "$with_sudo" = sudo ] || export PATH="$bin"
        # shellcheck source=scripts/deps.sh
        . "$source_dir/scripts/deps.sh"
        driftmere_install_packages pkg-one pkg-two 2>&1
    )
    status=$?
    calls=$(cat "$work/calls" 2>/dev/null)
}
installed_noninteractively() {
    [ "$status" -eq 0 ] &&
        printf '%s\n' "$calls" | grep -qx 'DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends pkg-one pkg-two'
}

run_step 1000 sudo
check "as a user, through sudo: apt-get install gets DEBIAN_FRONTEND=noninteractive" \
    installed_noninteractively
check "as a user, through sudo: the lists are read first" contains "$calls" " update -qq"

run_step 0 sudo
check "as root: apt-get install gets DEBIAN_FRONTEND=noninteractive" installed_noninteractively

run_step 1000 none
check "as a user without sudo: fails, naming the packages, and installs nothing" \
    eval '[ "$status" -ne 0 ] && contains "$messages" "pkg-one pkg-two" && [ -z "$calls" ]'

[ "$failures" -gt 0 ] && printf 'last messages:\n%s\ncalls:\n%s\n' "$messages" "$calls"
echo "$failures failed"
[ "$failures" -eq 0 ]
