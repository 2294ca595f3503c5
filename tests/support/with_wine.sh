#!/usr/bin/env bash
# Runs a command beside a private, freshly made Wine prefix on a private Xvfb, and stops both
# afterwards: the Windows program and its tests run under Wine the way the Linux ones run on
# with_xvfb.sh.
#
# Usage: with_wine.sh [--xinerama] WIDTHxHEIGHT[,WIDTHxHEIGHT...] command [args...]
#        with_wine.sh [--xinerama] WIDTHxHEIGHT[,WIDTHxHEIGHT...] program.exe [args...]
#
# A command whose name ends in ".exe" is run under Wine itself, and its exit status is the
# script's. Any other command runs as it is (a Linux test that drives Windows programs) and finds
# in its environment:
#   DISPLAY               the private X server, which Wine's windows show on
#   DRIFTMERE_WINE        a program that runs a Windows program in the prefix:
#                         "$DRIFTMERE_WINE" program.exe [args...] (exit status: the program's)
#   DRIFTMERE_WINE_PREFIX the prefix (WINEPREFIX); drive C: is its drive_c
#   DRIFTMERE_WINE_UID    the user id Wine runs as
#   DRIFTMERE_WINE_HOME   that user's home folder, which it may write (for logs, say)
#   DRIFTMERE_WINE_APPDATA the Unix path of that user's %APPDATA% in the prefix
#
# Wine refuses a prefix that is not owned by the user who runs it, and a program run by root
# can write anywhere. So when the script runs as root (as CI does), Wine runs as the unprivileged
# user nobody (setpriv), with a home folder and prefix of its own in a temporary folder; a folder
# that nobody may not write then really cannot be written by the Windows program. Otherwise Wine
# runs as the calling user. Wine's debug output is off, and its Mono and Gecko installers are
# never offered. Preparing a fresh prefix takes about 8 seconds; its wineserver stays up until the
# command ends, so later starts of Windows programs are quick.
set -u
if [ $# -lt 2 ]; then
    echo "usage: with_wine.sh [--xinerama] WIDTHxHEIGHT[,WIDTHxHEIGHT...] command [args...]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)

# Second stage, on the private X server. --xinerama: several sizes as Xinerama's heads, which
# Wine 8 sees as monitors (see with_xvfb.sh).
if [ "${DRIFTMERE_WITH_WINE_STAGE:-}" != on-display ]; then
    display=()
    if [ "$1" = --xinerama ]; then
        display=(--xinerama)
        shift
    fi
    DRIFTMERE_WITH_WINE_STAGE=on-display exec "$here/with_xvfb.sh" "${display[@]}" "$1" "$0" "$@"
fi
unset DRIFTMERE_WITH_WINE_STAGE
shift # the size, already used

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-wine.XXXXXX") || exit 1
home="$work/home"
mkdir -p "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$home"
    chmod 711 "$work"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    uid=65534
else
    uid=$(id -u)
fi
prefix="$home/prefix"

# The runner: Wine in this prefix, as that user, with the X server of this script. The X server
# sets QT_QPA_PLATFORM=xcb for Linux Qt programs; a Windows Qt has no such platform.
runner="$work/wine"
{
    printf '#!/bin/sh\n'
    printf 'exec %s env -u QT_QPA_PLATFORM HOME=%q WINEPREFIX=%q WINEDEBUG=-all \\\n' \
        "${as_user[*]}" "$home" "$prefix"
    printf '    WINEDLLOVERRIDES="mscoree,mshtml=" USER=%q wine "$@"\n' \
        "$([ "$uid" -eq 65534 ] && echo nobody || id -un)"
} >"$runner"
chmod 755 "$runner"

wineserver_cmd() {
    "${as_user[@]}" env HOME="$home" WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 "$@"
}
stop() {
    wineserver_cmd -k 2>/dev/null
    wineserver_cmd -w 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT

# A wineserver that stays up between programs, then the prefix, made and booted.
wineserver_cmd -p 2>/dev/null
if ! "$runner" wineboot --init >"$work/wineboot.log" 2>&1; then
    echo "with_wine: the Wine prefix could not be made" >&2
    cat "$work/wineboot.log" >&2
    exit 1
fi
appdata="$prefix/drive_c/users/$([ "$uid" -eq 65534 ] && echo nobody || id -un)/AppData/Roaming"

export DRIFTMERE_WINE="$runner" DRIFTMERE_WINE_PREFIX="$prefix" DRIFTMERE_WINE_UID="$uid"
export DRIFTMERE_WINE_HOME="$home"
export DRIFTMERE_WINE_APPDATA="$appdata"
case "$1" in
*.exe | *.EXE) "$runner" "$@" ;;
*) "$@" ;;
esac
