#!/usr/bin/env bash
# The frame rate of the Windows program under Wine: runs driftmere.exe from a program folder of
# its own in a private Wine prefix on a private Xvfb (tests/support/with_wine.sh) and reports the
# frames per second from its frame reports, from second 2 on, against the design's 100.
#
# Usage: scripts/measure-windows.sh [seconds=20] [WIDTHxHEIGHT=1920x1080]
# Environment:
#   DRIFTMERE_WINDOWS_APP  the Windows program folder (default: build-windows/app, as
#                          scripts/build-windows lays it out)
# Exits 0 when the rate was measured, 2 when the measurement itself failed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/measure.sh
. "$root/scripts/measure.sh"
seconds=${1:-20}
size=${2:-1920x1080}
app=${DRIFTMERE_WINDOWS_APP:-$root/build-windows/app}

if [ -z "${DRIFTMERE_WINE:-}" ]; then
    if [ ! -f "$app/driftmere.exe" ]; then
        echo "measure-windows: no $app/driftmere.exe; build it with scripts/build-windows" >&2
        exit 2
    fi
    DRIFTMERE_WINDOWS_APP=$app exec "$root/tests/support/with_wine.sh" "$size" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-measure.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
folder="$work/app"
mkdir "$folder"
cp "$app/driftmere.exe" "$app/config.ini" "$app/snowtemp.bmp" "$folder/" || exit 2
# The program runs as the user of the Wine prefix, who must write its folder.
chmod -R a+rwX "$work"
log="$work/frames.log"
DRIFTMERE_REPORT_FRAMES=1 "$DRIFTMERE_WINE" "$folder/driftmere.exe" 2>"$log" &
pid=$!
sleep "$seconds"
dm_stop "$pid"
# A Windows program ends its lines with CR LF.
tr -d '\r' <"$log" >"$log.unix"
fps=$(dm_frame_rate "$log.unix" 2000 $((seconds * 1000)))
best=$(dm_frame_rate "$log.unix" 2000 $((seconds * 1000)) best)
if [ -z "$fps" ]; then
    echo "measure-windows: the program reported no frames" >&2
    cat "$log" >&2
    exit 2
fi
printf 'Frame rate under Wine: %s frames per second at %s (seconds 2 to %s; best 5 s: %s)   default 100\n' \
    "$fps" "$size" "$seconds" "$best"
