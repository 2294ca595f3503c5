#!/usr/bin/env bash
# Whole-process measurement of the Windows program under Wine, side by side with a plain Win32
# program that does the same drawing work with GDI alone (bench/gdi_reference.cpp). Each program
# runs from a folder of its own in a private Wine prefix on a private Xvfb
# (tests/support/with_wine.sh), at 1920x1080 and 3840x2160. Per row and program: its CPU share,
# wineserver's and the X server's over the same seconds (after a warm-up), all three together, and
# its frame rate (from its frame reports) and how it presents, as it reports it. A row ending in
# "+draw" measures the same while the left button is held and the pointer goes round a circle 100
# times a second (scripts/pen-driver, through XTest), from the end of the warm-up on; the
# reference program has no pen and sits those rows out. A row ending in "+desktop" measures the
# program's layer over the desktop (driftmere.exe --desktop) over an empty desktop, which the
# reference sits out too.
#
# Usage: scripts/measure-windows.sh [-s SECONDS=15] [-w WARMUP=4] [-r ROUNDS=1] [APP_FOLDER...]
#   APP_FOLDER  Windows program folders to measure (default: build-windows/app, as
#               scripts/build-windows lays it out); several (before and after a change, say) are
#               measured row by row in turn, so that all see the same load.
# Environment:
#   DRIFTMERE_ROWS          the sizes to measure, each also with "+draw" or "+desktop"
#                           (default "1920x1080 3840x2160 1920x1080+draw 3840x2160+draw
#                           1920x1080+desktop")
#   DRIFTMERE_GDI_REFERENCE the reference program (default: bench/gdi_reference.exe of the first
#                           folder's Windows build); "none" leaves it out
#   DRIFTMERE_LOGS          a folder to keep each run's standard error in, with its frame reports
#                           (the spread of the frames' intervals among them), as
#                           round<N>-<row>-program<N>.log
# Prints one table of every round, then the medians of all three together (and for a drawing row
# that over its snow-alone row, and for a layer's row that over the show's own row); exits 2 when
# a row could not be measured.

# shellcheck source=scripts/measure.sh
. "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
set -uo pipefail

mw_seconds=15
mw_warmup=4
mw_rounds=1

# The process of the Windows program started from PATH (a .exe) in Wine's user's processes: Wine
# gives it the file's name (of which the system keeps 15 characters) and the path it was started
# with on its command line. The path alone would not do: the shell that runs this script has it
# among its arguments too, and is Wine's user's when Wine runs as the calling user.
mw_program_of() {
    local path=$1 name candidate argument
    name=$(basename "$path")
    for candidate in $(pgrep -u "$DRIFTMERE_WINE_UID" -x -- "${name:0:15}"); do
        while IFS= read -r -d '' argument; do
            [ "$argument" = "$path" ] && echo "$candidate" && return 0
        done <"/proc/$candidate/cmdline"
    done 2>/dev/null
    return 1
}

# The wineserver of this script's prefix (other Wine prefixes of the same user have their own):
# it works in a folder named after the prefix's device and inode.
mw_wineserver() {
    local folder candidate device inode
    read -r device inode < <(stat -c '%d %i' -- "$DRIFTMERE_WINE_PREFIX") || return 1
    folder=$(printf 'server-%x-%x' "$device" "$inode")
    for candidate in $(pgrep -u "$DRIFTMERE_WINE_UID" -f wineserver); do
        [[ $(readlink "/proc/$candidate/cwd" 2>/dev/null) == */"$folder" ]] &&
            echo "$candidate" && return 0
    done
    return 1
}

# Inside with_wine.sh: runs one program (a .exe, with a folder to copy beside it or none) and
# prints "cpu wineserver xserver all fps via". Whatever happens, the program is stopped and its
# scratch folder removed.
mw_inside() {
    local exe=$1 folder=$2 work status
    mw_seconds=$3 mw_warmup=$4
    local draw=${5:-} arguments=()
    [ "${6:-}" != desktop ] || arguments=(--desktop)
    work=$(mktemp -d "$DRIFTMERE_WINE_HOME/measure.XXXXXX") || return 1
    mw_pid=
    mw_measure "$exe" "$folder" "$work"
    status=$?
    [ -z "$mw_pid" ] || dm_stop "$mw_pid"
    # (A Windows program ends its lines with CR LF.)
    [ -z "${DRIFTMERE_LOG_AS:-}" ] || tr -d '\r' <"$work/run.log" >"$DRIFTMERE_LOG_AS" 2>/dev/null
    rm -rf -- "$work"
    return "$status"
}

mw_measure() {
    local exe=$1 folder=$2 work=$3 run log wineserver launch fps via
    run="$work/app"
    mkdir "$run" || return 1
    if [ "$folder" != - ]; then
        cp "$folder/driftmere.exe" "$folder/config.ini" "$folder/snowtemp.bmp" "$run/" || return 1
    else
        cp "$exe" "$run/" || return 1
    fi
    # The program runs as the user of the Wine prefix, who must write its folder.
    chmod -R a+rwX "$work"
    log="$work/run.log"
    # There before the program writes to it: the wait for its first frame reads it at once.
    : >"$log"
    launch=$(dm_now_ms)
    DRIFTMERE_REPORT_FRAMES=1 DRIFTMERE_REPORT_PRESENTATION=1 \
        "$DRIFTMERE_WINE" "$run/$(basename "$exe")" "${arguments[@]}" 2>"$log" &
    mw_pid=$!
    # Wine may take seconds to start a program on a busy machine. The warm-up counts from the
    # program's first frame report, and its reports are placed on its own clock: zero is `zero`
    # here (late by the 50 ms of a poll at most).
    local first zero
    while :; do
        first=$(tr -d '\r' <"$log" | sed -n 's/^driftmere: [0-9]* frames after \([0-9]*\) ms$/\1/p' |
            head -n 1)
        [ -n "$first" ] && break
        if ! kill -0 "$mw_pid" 2>/dev/null || [ $(($(dm_now_ms) - launch)) -gt 60000 ]; then
            echo "measure-windows: $(basename "$exe") reported no frame" >&2
            cat "$log" >&2
            return 1
        fi
        sleep 0.05
    done
    zero=$(($(dm_now_ms) - first))
    # The pen goes down a little before the measured seconds and lifts a little after them.
    local pen=""
    if [ -n "$draw" ]; then
        dm_wait_until $((zero + mw_warmup * 1000 - 300))
        "$dm_root/scripts/pen-driver" --seconds "$((mw_seconds + 1))" "$draw" >"$log.pen" 2>&1 &
        pen=$!
    fi
    dm_wait_until $((zero + mw_warmup * 1000))
    local program
    program=$(mw_program_of "$run/$(basename "$exe")")
    wineserver=$(mw_wineserver)
    if [ -z "$program" ] || [ -z "$wineserver" ]; then
        echo "measure-windows: $(basename "$exe") or wineserver is not running" >&2
        cat "$log" >&2
        return 1
    fi
    dm_sample_cpu $((zero + mw_warmup * 1000)) "$mw_seconds" "$program" "$wineserver" \
        "$DRIFTMERE_XVFB_PID" || return 1
    if [ -n "$pen" ] && ! wait "$pen"; then
        echo "measure-windows: the pen failed: $(cat "$log.pen")" >&2
        return 1
    fi
    dm_stop "$mw_pid"
    mw_pid=
    # A Windows program ends its lines with CR LF.
    tr -d '\r' <"$log" >"$log.unix"
    fps=$(dm_frame_rate "$log.unix" $((dm_sample_t0 - zero - 1000)) $((dm_sample_t1 - zero)))
    via=$(sed -n 's/^driftmere: presentation: //p' "$log.unix" | head -n 1)
    echo "$(dm_sample_share 0) $(dm_sample_share 1) $(dm_sample_share 2) $(dm_sample_share 0 1 2)" \
        "${fps:--}" "${via:--}"
}

mw_main() {
    local opt
    while getopts "s:w:r:" opt; do
        case $opt in
        s) mw_seconds=$OPTARG ;;
        w) mw_warmup=$OPTARG ;;
        r) mw_rounds=$OPTARG ;;
        *)
            echo "usage: scripts/measure-windows.sh [-s seconds] [-w warm-up] [-r rounds] [APP_FOLDER...]" >&2
            return 2
            ;;
        esac
    done
    shift $((OPTIND - 1))
    [ $# -gt 0 ] || set -- "$dm_root/build-windows/app"
    local apps=() names=() exes=() folders=() app
    for app in "$@"; do
        if ! app=$(cd -- "$app" 2>/dev/null && pwd) || ! [ -f "$app/driftmere.exe" ]; then
            echo "measure-windows: no driftmere.exe in $app; build it with scripts/build-windows" >&2
            return 2
        fi
        apps+=("$app")
        names+=("$app")
        exes+=("$app/driftmere.exe")
        folders+=("$app")
    done
    local reference=${DRIFTMERE_GDI_REFERENCE:-$(dirname "${apps[0]}")/bench/gdi_reference.exe}
    if [ "$reference" != none ]; then
        if [ ! -f "$reference" ]; then
            echo "measure-windows: no reference program $reference (DRIFTMERE_GDI_REFERENCE=none leaves it out)" >&2
            return 2
        fi
        names+=("plain Win32 reference: $reference")
        exes+=("$reference")
        folders+=(-)
    fi
    local rows
    read -r -a rows <<<"${DRIFTMERE_ROWS:-1920x1080 3840x2160 1920x1080+draw 3840x2160+draw 1920x1080+desktop}"
    echo "measure-windows: ${#exes[@]} program(s), ${mw_warmup} s warm-up, ${mw_seconds} s" \
        "measured, $mw_rounds round(s), $(nproc) cores"
    declare -A results
    local round row i figures
    for ((round = 1; round <= mw_rounds; round++)); do
        for row in "${rows[@]}"; do
            for i in "${!exes[@]}"; do
                local size=${row%%+*} draw="" mode=""
                case ${row#"$size"} in
                +draw) draw=$size ;;
                +desktop) mode=desktop ;;
                esac
                # The reference has no pen and no layer.
                [ "$size" != "$row" ] && [ "${folders[$i]}" = - ] && continue
                echo "measure-windows: round $round, $row, program $((i + 1)), load average" \
                    "$(cut -d' ' -f1-3 /proc/loadavg)" >&2
                figures=$(DRIFTMERE_LOG_AS=${DRIFTMERE_LOGS:+$DRIFTMERE_LOGS/round$round-$row-program$((i + 1)).log} \
                    "$dm_root/tests/support/with_wine.sh" "$size" "$BASH" \
                    "${BASH_SOURCE[0]}" --inside "${exes[$i]}" "${folders[$i]}" "$mw_seconds" \
                    "$mw_warmup" "$draw" "$mode" | tail -n 1)
                [ -n "$figures" ] || figures="- - - - - -"
                results["$row $i"]+="$figures;"
            done
        done
    done
    echo
    for i in "${!names[@]}"; do echo "program $((i + 1)): ${names[$i]}"; done
    echo
    local format='%-18s %-5s %9s %11s %9s %7s %7s  %s\n'
    # shellcheck disable=SC2059
    printf "$format" row prog "program" "wineserver" "X server" "all" "fps" "via"
    local failed=0 entry cpu wine x all fps via entries
    for row in "${rows[@]}"; do
        for i in "${!exes[@]}"; do
            [ -n "${results["$row $i"]:-}" ] || continue
            IFS=';' read -r -a entries <<<"${results["$row $i"]}"
            for entry in "${entries[@]}"; do
                read -r cpu wine x all fps via <<<"$entry"
                [ "$cpu" = - ] && failed=1
                # shellcheck disable=SC2059
                printf "$format" "$row" "$((i + 1))" "$cpu" "$wine" "$x" "$all" "${fps:--}" "${via:--}"
            done
        done
    done
    mw_medians results "${#exes[@]}" "${rows[@]}"
    [ "$failed" -eq 0 ] || return 2
}

# The medians over the rounds of all three together for each row and program, and for a drawing
# or a layer's row that over the show's own row of its size (when that row was measured too).
mw_medians() {
    local -n figures=$1
    local count=$2 row i entry all ratio
    shift 2
    local -A medians
    echo
    echo "medians of $mw_rounds round(s), program, wineserver and X server together, in cores:"
    printf '%-18s %-5s %9s %9s\n' row prog together "÷ show"
    for row in "$@"; do
        for ((i = 0; i < count; i++)); do
            [ -n "${figures["$row $i"]:-}" ] || continue
            local alls=()
            IFS=';' read -r -a entries <<<"${figures["$row $i"]}"
            for entry in "${entries[@]}"; do
                all=$(cut -d' ' -f4 <<<"$entry")
                [ -n "$all" ] && [ "$all" != - ] && alls+=("$all")
            done
            medians["$row $i"]=$(dm_median 3 "${alls[@]}")
            ratio=-
            if [[ $row == *+* ]] && [ -n "${medians["${row%%+*} $i"]:-}" ]; then
                ratio=$(dm_ratio "${medians["$row $i"]}" "${medians["${row%%+*} $i"]}")
            fi
            printf '%-18s %-5s %9s %9s\n' "$row" "$((i + 1))" "${medians["$row $i"]}" "$ratio"
        done
    done
}

if [ "${1:-}" = --inside ]; then
    shift
    mw_inside "$@"
else
    mw_main "$@"
fi
