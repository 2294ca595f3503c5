#!/usr/bin/env bash
# Whole-process measurement of the show at three screen sizes in one run: 1024x768, 1920x1080 and
# 3840x2160 one after the other, each on a fresh private Xvfb of that size (no window manager) and
# from a program folder of its own. Per size: the program's CPU share and the X server's over the
# same seconds (from second 2 on; presenting moves work into the server, so the show's cost is
# both), peak memory, resident memory before and after three snapshots (保存画面, its message box
# closed with Return), the time to the first frame (median of five starts) and the frame rate.
# Prints one table, then each goal with its verdict.
#
# Usage: scripts/measure_sizes.sh [seconds per size=20]
# Environment:
#   DRIFTMERE_APP    a built program folder to measure instead of building build-rel/app
#   DRIFTMERE_SIZES  the sizes to measure, e.g. "1024x768 1920x1080" (default all three)
# Exits 0 when every goal is met, 1 when one is missed, 2 when the measurement itself failed
# (a size could not be measured, or the snapshots did not write three files).

# shellcheck source=scripts/measure.sh
. "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
set -uo pipefail

ms_self="$dm_root/scripts/measure_sizes.sh"
ms_snapshots=3
ms_starts=5

# The number of snapshots in a program folder that are written out completely: BMP files whose
# header gives their own size and the screen's width and height.
ms_complete_snapshots() {
    local folder=$1 width=$2 height=$3 file count=0 h
    for file in "$folder"/Snow*.bmp; do
        { [ -f "$file" ] && [ "$(head -c 2 "$file")" = BM ]; } || continue
        [ "$(dm_bmp_field "$file" 2 u4)" = "$(stat -c %s "$file")" ] || continue
        h=$(dm_bmp_field "$file" 22 d4)
        [ "$(dm_bmp_field "$file" 18 d4)" = "$width" ] && [ "${h#-}" = "$height" ] &&
            count=$((count + 1))
    done
    echo "$count"
}

# Snapshot number N of the program dm_pid: clicks "保存画面", waits until N complete snapshots lie
# in the program folder and the message box is shown, closes the box with Return and waits a
# moment.
ms_snapshot() {
    local folder=$1 width=$2 height=$3 n=$4 deadline
    dm_click "${dm_label_save[@]}"
    deadline=$(($(dm_now_ms) + 30000))
    until [ "$(ms_complete_snapshots "$folder" "$width" "$height")" -ge "$n" ] &&
        dm_window_shown 提示; do
        if [ "$(dm_now_ms)" -ge "$deadline" ] || ! dm_alive "$dm_pid"; then
            echo "snapshot $n: no complete file or no message box within 30 s"
            return 1
        fi
        sleep 0.05
    done
    if ! dm_close_message_box 1; then
        echo "snapshot $n: the message box did not close on Return"
        return 1
    fi
    sleep 0.5
}

# The result file of the size being measured, and what to remove at the end.
ms_result=
ms_remove=()
dm_pid=
ms_cleanup() {
    [ -n "$dm_pid" ] && dm_stop "$dm_pid"
    [ ${#ms_remove[@]} -eq 0 ] || rm -rf -- "${ms_remove[@]}"
}
trap ms_cleanup EXIT

# Records a failure in the result file.
ms_error() { echo "error $*" >>"$ms_result"; }

# Records a figure in the result file; an empty one is a failure.
ms_put() {
    if [ -n "$2" ]; then echo "$1 $2" >>"$ms_result"; else ms_error "no figure for $1"; fi
}

# Measures one size on the Xvfb this process runs on (DISPLAY, DRIFTMERE_XVFB_PID) and writes the
# figures as "name value" lines to the result file; a line "error ..." says what failed.
ms_measure_one() {
    local size=$1 seconds=$2 app=$DRIFTMERE_APP xvfb=${DRIFTMERE_XVFB_PID:-}
    local width=${size%x*} height=${size#*x}
    ms_result=$3
    if [ -z "$xvfb" ] || ! dm_alive "$xvfb"; then
        ms_error "the X server's process id is unknown"
        return 2
    fi
    local work folder log
    work=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-sizes.XXXXXX") || return 2
    ms_remove+=("$work")
    folder=$(dm_stage_folder "$app") || { ms_error "cannot copy the program folder"; return 2; }
    ms_remove+=("$folder")
    log="$work/run.log"

    echo "measure_sizes: $size on Xvfb $DISPLAY for $seconds s, load average" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
    dm_launch "$folder" "$log"
    local pid=$dm_pid launch=$dm_launch_ms first
    first=$(dm_first_frame_ms "$log" 10000) || { ms_error "no frame was presented"; return 2; }
    dm_startups=("$((first - launch))")

    # CPU from second 2 on, so that start-up is not part of the steady figure; the server's over
    # the very same moments.
    if ! dm_sample_cpu "$((launch + 2000))" "$((seconds - 2))" "$pid" "$xvfb"; then
        ms_error "the program ended early"
        return 2
    fi
    ms_put cpu "$(dm_sample_share 0)"
    ms_put xcpu "$(dm_sample_share 1)"
    ms_put peak "$(dm_mb "$(dm_status_kb "$pid" VmHWM)")"
    ms_put rss_before "$(dm_mb "$(dm_status_kb "$pid" VmRSS)")"

    # Snapshots after the CPU window, a second apart at least: a snapshot's name holds the time to
    # the second.
    local n last=0
    for ((n = 1; n <= ms_snapshots; n++)); do
        while [ $(($(dm_now_ms) - last)) -lt 1100 ]; do sleep 0.05; done
        last=$(dm_now_ms)
        ms_snapshot "$folder" "$width" "$height" "$n" >>"$work/snapshots" || break
    done
    sleep 1
    local files
    files=$(ms_complete_snapshots "$folder" "$width" "$height")
    if ! dm_alive "$pid"; then
        ms_error "the program ended during the snapshots"
    elif [ "$files" -ne "$ms_snapshots" ]; then
        ms_error "the snapshots wrote $files complete BMP files of $ms_snapshots:" \
            "$(tr '\n' ' ' <"$work/snapshots" 2>/dev/null)"
    else
        ms_put rss_after "$(dm_mb "$(dm_status_kb "$pid" VmRSS)")"
        ms_put peak_after "$(dm_mb "$(dm_status_kb "$pid" VmHWM)")"
    fi
    # Frame reports printed before the snapshots began: program time runs behind the launch by
    # at most the start-up time.
    ms_put fps "$(dm_frame_rate "$log" 2000 $((seconds * 1000 - dm_startups[0])))"
    dm_stop "$pid"
    dm_pid=

    dm_more_starts "$folder" "$work" $((ms_starts - 1))
    ms_put first_frame "$(dm_median 0 "${dm_startups[@]}")"
    ms_put starts "${dm_startups[*]}"
    [ "${#dm_startups[@]}" -eq "$ms_starts" ] ||
        ms_error "only ${#dm_startups[@]} of $ms_starts starts showed a frame"
}

# Figures of the run, by "size name".
declare -A ms_figure

# A figure of a size, or nothing; with a third argument, that instead of nothing.
ms_get() { echo "${ms_figure["$1 $2"]:-${3:-}}"; }

# Prints a goal's line and counts its verdict: ms_goal TEXT SHOWN FIGURE <=|>= BOUND, the figure
# against the bound. An empty figure counts as not measured.
ms_missed=0
ms_goal() {
    local verdict="not measured"
    if [ -n "$3" ]; then
        verdict=$(awk -v value="$3" -v op="$4" -v bound="$5" 'BEGIN {
            print (op == "<=" ? value <= bound : value >= bound) ? "met" : "MISSED" }')
    fi
    [ "$verdict" = MISSED ] && ms_missed=1
    printf '  %-62s %-10s %s\n' "$1" "${3:+$2}" "$verdict"
}

# A goal on one figure of one size: ms_size_goal NAME SIZE <=|>= BOUND TEXT [UNIT].
ms_size_goal() {
    local figure
    figure=$(ms_get "$2" "$1")
    ms_goal "$5 at $2" "$figure${6:+ $6}" "$figure" "$3" "$4"
}

ms_report() {
    local sizes=("$@") size
    local format='%-10s %9s %9s %9s %10s %10s %10s %12s %7s\n'
    echo
    # shellcheck disable=SC2059  # the format is the one above
    printf "$format" size "CPU" "Xvfb CPU" "peak MB" "RSS MB" "RSS MB" "peak MB" "first frame" "fps"
    # shellcheck disable=SC2059
    printf "$format" "" "(cores)" "(cores)" "(VmHWM)" "before" "after 3" "after 3" "ms (median)" ""
    for size in "${sizes[@]}"; do
        # shellcheck disable=SC2059
        printf "$format" "$size" "$(ms_get "$size" cpu -)" "$(ms_get "$size" xcpu -)" \
            "$(ms_get "$size" peak -)" "$(ms_get "$size" rss_before -)" \
            "$(ms_get "$size" rss_after -)" "$(ms_get "$size" peak_after -)" \
            "$(ms_get "$size" first_frame -)" "$(ms_get "$size" fps -)"
    done
    for size in "${sizes[@]}"; do
        [ -n "$(ms_get "$size" starts)" ] &&
            echo "first frame at $size in each start (ms): $(ms_get "$size" starts)"
    done

    echo
    echo "Goals:"
    for size in "${sizes[@]}"; do
        ms_size_goal cpu "$size" "<=" 0.03 "CPU at most 0.03 of a core"
    done
    local small big ratio="" limit="" before after growth=""
    small=$(ms_get 1024x768 cpu)
    big=$(ms_get 3840x2160 cpu)
    if [ -n "$small" ] && [ -n "$big" ]; then
        limit=$(awk -v a="$small" 'BEGIN { print 1.25 * a }')
        ratio=$(dm_ratio "$big" "$small")
        [ "$ratio" = - ] || ratio+=x
    fi
    ms_goal "CPU at 3840x2160 at most 1.25 times CPU at 1024x768" "$ratio" "${limit:+$big}" "<=" "$limit"
    ms_size_goal peak 1920x1080 "<=" 48 "peak memory at most 48 MB" MB
    ms_size_goal peak 3840x2160 "<=" 75 "peak memory at most 75 MB" MB
    before=$(ms_get 1920x1080 rss_before)
    after=$(ms_get 1920x1080 rss_after)
    [ -n "$before" ] && [ -n "$after" ] &&
        growth=$(awk -v a="$after" -v b="$before" 'BEGIN { printf "%+.1f", a - b }')
    ms_goal "RSS after 3 snapshots at most 2 MB above before at 1920x1080" "$growth MB" "$growth" \
        "<=" 2
    ms_size_goal first_frame 1920x1080 "<=" 200 "first frame within 200 ms" ms
    ms_size_goal first_frame 3840x2160 "<=" 250 "first frame within 250 ms" ms
    for size in "${sizes[@]}"; do
        ms_size_goal fps "$size" ">=" 99.0 "frame rate 100 (99.0 and up)"
    done
    echo "  X server CPU: no higher than before (relative; see the Xvfb CPU column)"
}

ms_main() {
    local seconds=${1:-20}
    if [ $# -gt 1 ] || ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 12 ]; then
        # Under 12 seconds fewer than two frame reports (one each 5 s) lie in the steady window.
        echo "usage: scripts/measure_sizes.sh [seconds per size, at least 12]" >&2
        return 2
    fi
    local sizes size
    read -r -a sizes <<<"${DRIFTMERE_SIZES:-1024x768 1920x1080 3840x2160}"
    for size in "${sizes[@]}"; do
        [[ $size =~ ^[1-9][0-9]{2,4}x[1-9][0-9]{2,4}$ ]] ||
            { echo "measure_sizes: not a size: $size" >&2; return 2; }
    done
    [ ${#sizes[@]} -gt 0 ] || { echo "measure_sizes: no size to measure" >&2; return 2; }
    local app=${DRIFTMERE_APP:-}
    if [ -z "$app" ]; then
        app=$(dm_release_app) || { echo "measure_sizes: the Release build failed" >&2; return 2; }
    fi
    if ! app=$(cd -- "$app" && pwd) || ! [ -x "$app/driftmere" ]; then
        echo "measure_sizes: no program in the folder ${DRIFTMERE_APP:-}" >&2
        return 2
    fi
    export DRIFTMERE_APP=$app

    local results failed=0 finished errors name value
    results=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-sizes.XXXXXX") || return 2
    ms_remove+=("$results")
    echo "measure_sizes: $app, $seconds s a size, $(nproc) cores"
    for size in "${sizes[@]}"; do
        finished=1 errors=0
        "$dm_root/tests/support/with_xvfb.sh" "$size" \
            "$BASH" "$ms_self" --on-xvfb "$size" "$seconds" "$results/$size" || finished=0
        touch "$results/$size"
        while read -r name value; do
            if [ "$name" = error ]; then
                errors=$((errors + 1))
                echo "measure_sizes: FAILED at $size: $value"
            else
                ms_figure["$size $name"]=$value
            fi
        done <"$results/$size"
        if [ "$finished" -eq 0 ] && [ "$errors" -eq 0 ]; then
            errors=1
            echo "measure_sizes: FAILED at $size: the measurement did not finish"
        fi
        [ "$errors" -eq 0 ] || failed=1
    done
    ms_report "${sizes[@]}"

    if [ "$failed" -ne 0 ]; then
        echo "measure_sizes: the measurement FAILED (see above); the verdicts are incomplete"
        return 2
    fi
    [ "$ms_missed" -eq 0 ] || return 1
}

if [ "${1:-}" = --on-xvfb ]; then
    ms_measure_one "$2" "$3" "$4"
else
    ms_main "$@"
fi
