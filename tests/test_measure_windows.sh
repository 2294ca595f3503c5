#!/usr/bin/env bash
# What scripts/measure-windows.sh measures inside its Wine session (--inside), with stand-ins for
# Wine, wineserver and the X server, so that it runs without either: the program is a busy
# stand-in that reports 100 frames a second under the Windows program's name, as Wine names it.
# Wine runs as the calling user here, as it does for a user who is not root: the shell running
# the script then has the program's path among its arguments and must not be taken for it. And
# a measurement that fails half-way still stops the program and removes its scratch folder. A
# layer's row starts the program with --desktop.
# Usage: test_measure_windows.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=tests/support/checks.sh
. "$source_dir/tests/support/checks.sh"
make_work
stand_ins=()
stop_stand_ins() {
    local p
    for p in "${stand_ins[@]}"; do kill "$p" 2>/dev/null; done
    pkill -u "$(id -u)" -f -- "$work/" 2>/dev/null
    remove_work
}
trap stop_stand_ins EXIT

# The program folder: a stand-in that keeps a core busy and reports its frames as the show does,
# for at most 20 seconds.
app="$work/app"
mkdir -p "$app" "$work/home" "$work/prefix"
cat >"$app/driftmere.exe" <<'PROGRAM'
#!/usr/bin/python3
import os, sys, time
# Wine on a busy machine can take seconds to start a program.
time.sleep(float(os.environ.get("STAND_IN_STARTS_AFTER", "0")))
with open(os.environ["STAND_IN_ARGUMENTS"], "w") as arguments:
    arguments.write(" ".join(sys.argv[1:]))
start = time.monotonic()
next_report = 0.0
while time.monotonic() - start < 20:
    now = time.monotonic() - start
    if now >= next_report:
        sys.stderr.write("driftmere: %d frames after %d ms\r\n" % (int(now * 100), int(now * 1000)))
        sys.stderr.flush()
        next_report += 0.25
PROGRAM
chmod 755 "$app/driftmere.exe"
touch "$app/config.ini" "$app/snowtemp.bmp"
# Wine: runs the program, whose standard output is not the one `measure` reads to its end.
printf '#!/bin/sh\nexec "$@" >/dev/null\n' >"$work/wine"
chmod 755 "$work/wine"
# A wineserver in the folder Wine names after the prefix, and an idle X server.
read -r device inode < <(stat -c '%d %i' "$work/prefix")
server="$work/wine-tmp/$(printf 'server-%x-%x' "$device" "$inode")"
mkdir -p "$server"
(cd "$server" && exec -a wineserver sleep 60) &
stand_ins+=($!)
sleep 60 &
stand_ins+=($!)
xserver=$!

# Measures the stand-in for 2 seconds after 1 of warm-up; sets $figures and $status. (The shell
# that starts the program sleeps meanwhile: next to nothing of a core, where even a loaded machine
# gives the busy stand-in a good share.)
measure() { # XSERVER_PID [MODE]
    figures=$(DRIFTMERE_WINE="$work/wine" DRIFTMERE_WINE_HOME="$work/home" \
        STAND_IN_ARGUMENTS="$work/arguments" \
        DRIFTMERE_WINE_PREFIX="$work/prefix" DRIFTMERE_WINE_UID="$(id -u)" \
        DRIFTMERE_XVFB_PID="$1" \
        bash "$source_dir/scripts/measure-windows.sh" --inside "$app/driftmere.exe" "$app" 2 1 "" "${2:-}" \
        2>"$work/measure.log")
    status=$?
}
program_running() { pgrep -f -- "$work/home/measure" >/dev/null; }
no_scratch() { [ -z "$(ls -A "$work/home")" ]; }

measure "$xserver"
read -r cpu _ _ _ fps _ <<<"$figures"
check "the measurement succeeds ($figures)" [ "$status" -eq 0 ]
check "it measures the busy program, not the shell that started it (${cpu:-nothing} of a core)" \
    awk -v c="${cpu:-0}" 'BEGIN { exit !(c >= 0.02) }'
check "and reads its frame rate (${fps:-nothing})" \
    awk -v f="${fps:-0}" 'BEGIN { exit !(f >= 95 && f <= 105) }'
check "the show is started without arguments ($(cat "$work/arguments"))" \
    [ "$(cat "$work/arguments")" = "" ]
check "the program is stopped afterwards" wait_for 5 not program_running
check "its scratch folder is gone" no_scratch

# A program that takes longer to start than the warm-up is measured from its first frame on, and
# its frame reports are read on its own clock.
STAND_IN_STARTS_AFTER=4 measure "$xserver"
read -r cpu _ _ _ fps _ <<<"$figures"
check "a program slow to start is measured once it runs ($figures)" [ "$status" -eq 0 ]
check "its share of a core counts from its first frame (${cpu:-nothing})" \
    awk -v c="${cpu:-0}" 'BEGIN { exit !(c >= 0.02) }'
check "and its frame rate is read (${fps:-nothing})" \
    awk -v f="${fps:-0}" 'BEGIN { exit !(f >= 95 && f <= 105) }'

# A layer's row: the same, of the program started with --desktop.
measure "$xserver" desktop
read -r cpu _ _ _ fps _ <<<"$figures"
check "a layer's row is measured ($figures)" [ "$status" -eq 0 ]
check "of the program started with --desktop ($(cat "$work/arguments"))" \
    [ "$(cat "$work/arguments")" = --desktop ]
check "and its frame rate is read (${fps:-nothing})" \
    awk -v f="${fps:-0}" 'BEGIN { exit !(f >= 95 && f <= 105) }'

# An X server that is gone fails the measurement half-way.
measure 999999999
check "a measurement that fails half-way says so" [ "$status" -ne 0 ]
check "and still stops the program" wait_for 5 not program_running
check "and removes its scratch folder" no_scratch

[ "$failures" -gt 0 ] && cat "$work/measure.log"
echo "$failures failed"
[ "$failures" -eq 0 ]
