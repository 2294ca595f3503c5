#!/usr/bin/env bash
# Whole-process measurement of the show: runs the Release program under a private Xvfb (no window
# manager) from a program folder of its own and reports its CPU share, peak memory, the time from
# start to the first presented frame and the frame rate, each against its goal.
#
# Usage: scripts/measure.sh [seconds=20] [WIDTHxHEIGHT=1920x1080]
# Environment:
#   DRIFTMERE_APP   a built program folder to measure instead of building build-rel/app
#   DRIFTMERE_STARTS  extra short starts for the start-up time (default 4; their median counts)
# Exits 0 when every goal is met, 1 when one is missed, 2 when the measurement itself failed.
#
# scripts/soak.sh sources this file for the helpers below; main runs only when it is executed.

dm_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/lib/sampling.sh
. "$dm_root/scripts/lib/sampling.sh"

# Builds the Release program folder build-rel/app and prints its path.
dm_release_app() {
    local build="$dm_root/build-rel"
    cmake -S "$dm_root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDRIFTMERE_TESTS=OFF \
        -DDRIFTMERE_BENCH=OFF >/dev/null || return 1
    cmake --build "$build" --parallel 2 --target driftmere_app_folder >/dev/null || return 1
    echo "$build/app"
}

# Runs the rest of the calling script on a private Xvfb of the given size, unless it already
# runs on one. Call as: dm_on_own_xvfb SIZE "$0" "$@" (it does not return when it re-runs).
dm_on_own_xvfb() {
    local size=$1
    shift
    [ -n "${DRIFTMERE_OWN_XVFB:-}" ] && return 0
    DRIFTMERE_OWN_XVFB=1 exec "$dm_root/tests/support/with_xvfb.sh" "$size" "$@"
}

# Copies a built program folder (driftmere, config.ini, snowtemp.bmp) into a new temporary
# folder and prints its path.
dm_stage_folder() {
    local app=$1 folder name
    folder=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-app.XXXXXX") || return 1
    for name in driftmere config.ini snowtemp.bmp; do
        cp "$app/$name" "$folder/" || return 1
    done
    echo "$folder"
}

# A helper program of the tests (tests/support/NAME.cpp): dm_helper_program NAME GIVEN APP OUT
# FLAGS... prints the path of GIVEN when it is a program, else of the one the build of the program
# folder APP holds (its tests/), else of one compiled into the folder OUT with the compiler flags
# that follow.
dm_helper_program() {
    local name=$1 given=$2 app=$3 out=$4 candidate
    shift 4
    for candidate in "$given" "$(dirname "$app")/tests/$name"; do
        [ -n "$candidate" ] && [ -x "$candidate" ] && { echo "$candidate"; return 0; }
    done
    c++ -O1 -o "$out/$name" "$dm_root/tests/support/$name.cpp" "$@" >&2 || return 1
    echo "$out/$name"
}

# Starts the program of a program folder with its own runtime folder LOG.runtime (so that it does
# not see other running copies) and its reports on; stderr goes to LOG; further arguments are the
# program's (--desktop, say). Sets dm_pid and dm_launch_ms.
dm_launch() {
    local folder=$1 log=$2 runtime=$2.runtime
    shift 2
    mkdir -p "$runtime" && chmod 700 "$runtime" || return 1
    dm_launch_ms=$(dm_now_ms)
    DRIFTMERE_REPORT_FIRST_FRAME=1 DRIFTMERE_REPORT_FRAMES=1 DRIFTMERE_REPORT_PRESENTATION=1 \
        XDG_RUNTIME_DIR="$runtime" \
        "$folder/driftmere" "$@" 2>"$log" &
    dm_pid=$!
}

# True while the process runs (a finished child that was not yet waited for does not count).
dm_alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ] && [ "${stat%% *}" != X ]
}

# A "Vm..." line of /proc/PID/status, in kB.
dm_status_kb() {
    awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"
}

# Waits up to the given milliseconds for the first-frame report in a log; prints its epoch ms.
dm_first_frame_ms() {
    local log=$1 limit=$2 start line
    start=$(dm_now_ms)
    while [ $(($(dm_now_ms) - start)) -lt "$limit" ]; do
        line=$(grep -m1 -o 'first frame at [0-9]* ms' "$log" 2>/dev/null) && {
            line=${line#first frame at }
            echo "${line% ms}"
            return 0
        }
        sleep 0.02
    done
    return 1
}

# The frame reports of a log as "frames ms" lines.
dm_frame_reports() {
    sed -n 's/^driftmere: \([0-9]*\) frames after \([0-9]*\) ms$/\1 \2/p' "$1"
}

# Frames per second between the first and the last frame report whose program time lies in
# [from_ms, to_ms]; with "best" as a fourth argument, the highest rate between two consecutive
# reports there instead. Prints nothing when fewer than two reports lie there.
dm_frame_rate() {
    dm_frame_reports "$1" | awk -v from="$2" -v to="$3" -v best="${4:-}" '
        $2 >= from && $2 <= to {
            if (seen && $2 > t1) { r = ($1 - n1) * 1000 / ($2 - t1); if (r > top) top = r }
            if (!seen) { n0 = $1; t0 = $2; seen = 1 }
            n1 = $1; t1 = $2
        }
        END {
            if (!seen || t1 <= t0) exit
            printf "%.1f\n", best == "best" ? top : (n1 - n0) * 1000 / (t1 - t0)
        }'
}

# Ends a process that the script started and reaps it.
dm_stop() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

# Further starts of the program of a program folder for the start-up time, each stopped once its
# first frame is shown (logs WORK/start<i>.log); appends each one's milliseconds from launch to
# first frame to the array dm_startups.
dm_more_starts() {
    local folder=$1 work=$2 count=$3 i first
    for ((i = 1; i <= count; i++)); do
        dm_launch "$folder" "$work/start$i.log"
        first=$(dm_first_frame_ms "$work/start$i.log" 10000) &&
            dm_startups+=("$((first - dm_launch_ms))")
        dm_stop "$dm_pid"
    done
}

# Kilobytes as megabytes, to one place.
dm_mb() {
    awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}

# The centre of the menu bar's "保存画面", in screen pixels (the window covers the screen).
# shellcheck disable=SC2034  # for the scripts that source this file
dm_label_save=(251 15)

# Moves the pointer to a point of the screen and clicks a button there (the left one unless
# given).
dm_click() { xdotool mousemove "$1" "$2" sleep 0.03 click "${3:-1}"; }

# True while a window with that name is shown.
dm_window_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Waits up to the given seconds until a window with that name is shown (or, with "gone",
# hidden); gives up at once when the program dm_pid has ended.
dm_wait_window() {
    local name=$1 want=$2 limit=$(($(dm_now_ms) + $3 * 1000))
    while [ "$(dm_now_ms)" -lt "$limit" ]; do
        if dm_window_shown "$name"; then
            [ "$want" = shown ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        dm_alive "$dm_pid" || return 1
        sleep 0.05
    done
    return 1
}

# Waits up to the given seconds for the program's message box (提示) and closes it with Return.
# The box takes the keyboard a moment after it is shown, so a key that came too early is given
# again.
dm_close_message_box() {
    local attempt
    dm_wait_window 提示 shown "$1" || return 1
    for ((attempt = 0; attempt < 10; attempt++)); do
        sleep 0.2
        xdotool key Return
        dm_wait_window 提示 gone 1 && return 0
    done
    return 1
}

# Four bytes of a file at an offset, as the od type given (u4, d4): a field of a BMP header.
dm_bmp_field() { od -An -j "$2" -N 4 -t "$3" "$1" | tr -d ' '; }

# "met" or "MISSED" for a figure against a goal of at most the given bound.
dm_verdict() {
    awk -v value="$1" -v bound="$2" 'BEGIN { print (value <= bound) ? "met" : "MISSED" }'
}

dm_measure_main() {
    set -uo pipefail
    local seconds=${1:-20} size=${2:-1920x1080}
    if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 5 ] || ! [[ $size =~ ^[0-9]+x[0-9]+$ ]]; then
        echo "usage: scripts/measure.sh [seconds>=5] [WIDTHxHEIGHT]" >&2
        return 2
    fi
    local app=${DRIFTMERE_APP:-}
    if [ -z "$app" ]; then
        app=$(dm_release_app) || { echo "measure: the Release build failed" >&2; return 2; }
    fi
    export DRIFTMERE_APP=$app
    dm_on_own_xvfb "$size" "$0" "$@"

    local work folder log
    work=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-measure.XXXXXX")
    folder=$(dm_stage_folder "$app") || return 2
    log="$work/run.log"
    dm_pid=
    # shellcheck disable=SC2064  # the folders are fixed now; the process id is read at exit
    trap "[ -n \"\$dm_pid\" ] && dm_stop \"\$dm_pid\"; rm -rf '$work' '$folder'" EXIT

    echo "measure: $app on Xvfb $size ($DISPLAY) for $seconds s, program folder $folder"
    # The machine may be shared: the load says how much the figures can be trusted.
    echo "measure: load average before the run: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
    dm_launch "$folder" "$log"
    local pid=$dm_pid launch=$dm_launch_ms first
    first=$(dm_first_frame_ms "$log" 10000) || { echo "measure: no frame was presented" >&2; return 2; }
    dm_startups=("$((first - launch))")
    local startup_cpu
    startup_cpu=$(dm_cpu_ticks "$pid")

    # CPU from second 2 on, so that start-up is not part of the steady figure.
    local hwm rss
    dm_sample_cpu "$((launch + 2000))" "$((seconds - 2))" "$pid" ||
        { echo "measure: the program ended early" >&2; return 2; }
    hwm=$(dm_status_kb "$pid" VmHWM)
    rss=$(dm_status_kb "$pid" VmRSS)
    dm_stop "$pid"

    dm_more_starts "$folder" "$work" "${DRIFTMERE_STARTS:-4}"
    local ticks_per_s cpu startup fps hwm_mb
    ticks_per_s=$(getconf CLK_TCK)
    cpu=$(dm_sample_share 0)
    startup=$(dm_median 0 "${dm_startups[@]}")
    fps=$(dm_frame_rate "$log" 2000 $((seconds * 1000)))
    hwm_mb=$(dm_mb "$hwm")

    printf 'CPU share:        %s of one core (seconds 2 to %s)   goal <= 0.05   %s\n' \
        "$cpu" "$seconds" "$(dm_verdict "$cpu" 0.05)"
    printf 'Peak memory:      %s MB (VmHWM; VmRSS at the end %s MB)   goal <= 60 MB   %s\n' \
        "$hwm_mb" "$(dm_mb "$rss")" "$(dm_verdict "$hwm_mb" 60)"
    printf 'First frame:      %s ms after launch (median of %d starts: %s)   goal <= 300 ms   %s\n' \
        "$startup" "${#dm_startups[@]}" "${dm_startups[*]}" "$(dm_verdict "$startup" 300)"
    printf 'Start-up CPU:     %s ms of CPU time up to the first frame (read within 20 ms of it)\n' \
        "$((startup_cpu * 1000 / ticks_per_s))"
    printf 'Frame rate:       %s frames per second (from the frame reports after second 2)   default 100\n' \
        "${fps:-unknown}"

    [ "$(dm_verdict "$cpu" 0.05)" = met ] && [ "$(dm_verdict "$startup" 300)" = met ] &&
        [ "$(dm_verdict "$hwm_mb" 60)" = met ]
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    dm_measure_main "$@"
    exit $?
fi
