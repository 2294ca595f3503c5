#!/usr/bin/env bash
# Whole-process measurement of the show on the desktops it supports, side by side: X11 (a private
# Xvfb) and Wayland (a private headless sway with the pixman renderer; the program a native
# Wayland client), at 1920x1080 and 3840x2160, and 3840x2160 at a scale of 2 (QT_SCALE_FACTOR=2 on
# X11, "output * scale 2" on Wayland), and two 1920x1080 screens side by side (two RandR monitors
# of one Xvfb; two outputs of one sway). Per row and program folder: the program's CPU share and its
# display server's over the same seconds (after a warm-up), the program's peak memory and its frame
# rate. Several program folders (main's and a branch's, say) are measured row by row in turn, so
# that both see the same load. A row ending in "+draw" measures the same while the left button is
# held and the pointer goes round a circle 100 times a second (scripts/pen-driver: XTest on X11,
# RFB through wayvnc on Wayland, sent by the tests' client rfb_input: the program folder's build's,
# or one compiled from tests/support), from the end of the warm-up to the end of the row; one
# ending in "+hover" moves the pointer the same way with no button held: what the input alone costs.
# The row saver-1920x1080 measures the screensaver of the program folder instead
# (driftmere-saver -root on a 1920x1080 Xvfb, over the whole screen as under xscreensaver).
# The row layer-1920x1080 measures the layer over a desktop (driftmere --desktop) on a 1920x1080
# Xvfb with openbox, picom (--backend xrender) and one ordinary window (xlogo); its server column
# is the X server and picom together. layer-1920x1080+move does the same while that window moves
# all the time (xdotool, 20 moves a second); peer-1920x1080 (and peer-1920x1080+move) runs the
# command in DRIFTMERE_PEER on the same desktop in the program's place, to compare another
# program's cost in the same sitting ("sleep 600" gives what the desktop costs alone).
# wayland-1920x1080+layer measures driftmere --desktop on the Wayland row's sway, over swaybg's
# wallpaper (whose own few ticks are not counted), beside the show's wayland-1920x1080.
#
# Usage: scripts/measure_desktops.sh [-s SECONDS=15] [-w WARMUP=4] [-r ROUNDS=1] APP_FOLDER...
# Environment:
#   DRIFTMERE_RFB_INPUT  the tests' rfb_input program to give input on Wayland with
#   DRIFTMERE_ROWS  the rows to measure, of: x11-1920x1080 x11-3840x2160 x11-3840x2160@2
#                   wayland-1920x1080 wayland-3840x2160 wayland-3840x2160@2, and each of them
#                   with "+draw" or "+hover"; x11-1920x1080+1920x1080 and
#                   wayland-1920x1080+1920x1080 (a row of several sizes joined by "+" is that
#                   many screens side by side); saver-1920x1080 (default all of the first, the
#                   two-screen rows, the drawing rows at 1920x1080 and 3840x2160, and the
#                   saver row); layer-1920x1080, layer-1920x1080+move and peer-1920x1080
#                   and wayland-1920x1080+layer
#   DRIFTMERE_PEER  the command of the peer row, split at blanks
# The compositor refuses to run as root; when run as root, it and the program run as nobody.
# Prints one table of every round, then their medians (CPU of the program and its server
# together, and for a drawing row that over its snow-alone row); exits 2 when a row could not be
# measured.

# shellcheck source=scripts/measure.sh
. "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
set -uo pipefail

md_seconds=15
md_warmup=4
md_rounds=1
md_apps=()
md_rows=()
# The pen for a drawing row: the driver's arguments before the screen's size (empty: no drawing).
md_draw=()

md_nobody=()
[ "$(id -u)" -eq 0 ] && md_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
md_work=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-desktops.XXXXXX") || exit 2
chmod 755 "$md_work"
md_pids=()
md_cleanup() {
    local pid
    for pid in "${md_pids[@]}"; do dm_stop "$pid"; done
    rm -rf -- "$md_work"
}
trap md_cleanup EXIT

# Measures the program (process id $1, its log $2) and the display server ($3) from the end of
# the warm-up ($4: the launch); prints "cpu server_cpu peak_mb fps via", via being how the program
# presents its frames (as it reports it; "-" for a program that does not). A compositing manager's
# process ($5, when given) counts with the server.
md_measure() {
    local pid=$1 log=$2 server=$3 launch=$4 compositor=${5:-} fps via pen=""
    if [ ${#md_draw[@]} -gt 0 ]; then
        # The pen goes down a little before the measured seconds and lifts a little after them.
        dm_wait_until $((launch + md_warmup * 1000 - 300))
        "$dm_root/scripts/pen-driver" --seconds "$((md_seconds + 1))" "${md_draw[@]}" \
            >"$log.pen" 2>&1 &
        pen=$!
        md_pids+=("$pen")
    fi
    dm_sample_cpu $((launch + md_warmup * 1000)) "$md_seconds" "$pid" "$server" \
        ${compositor:+"$compositor"} || return 1
    if [ -n "$pen" ]; then
        if ! wait "$pen"; then
            echo "measure_desktops: the pen failed: $(cat "$log.pen")" >&2
            return 1
        fi
    fi
    fps=$(dm_frame_rate "$log" $(((dm_sample_t0 - launch) - 1000)) $((dm_sample_t1 - launch)))
    via=$(sed -n 's/^driftmere: presentation: //p' "$log" | head -1)
    echo "$(dm_sample_share 0) $(dm_sample_share 1 ${compositor:+2})" \
        "$(dm_mb "$(dm_status_kb "$pid" VmHWM)") ${fps:--} ${via:--}"
}

md_args() {
    local opt app
    while getopts "s:w:r:" opt; do
        case $opt in
        s) md_seconds=$OPTARG ;;
        w) md_warmup=$OPTARG ;;
        r) md_rounds=$OPTARG ;;
        *) return 2 ;;
        esac
    done
    shift $((OPTIND - 1))
    if [ $# -eq 0 ]; then
        echo "usage: scripts/measure_desktops.sh [-s seconds] [-w warm-up] [-r rounds] APP_FOLDER..." >&2
        return 2
    fi
    for app in "$@"; do
        if ! app=$(cd -- "$app" && pwd) || ! [ -x "$app/driftmere" ]; then
            echo "measure_desktops: no program in $app" >&2
            return 2
        fi
        md_apps+=("$app")
    done
    read -r -a md_rows <<<"${DRIFTMERE_ROWS:-x11-1920x1080 x11-3840x2160 x11-3840x2160@2 wayland-1920x1080 wayland-3840x2160 wayland-3840x2160@2 x11-1920x1080+1920x1080 wayland-1920x1080+1920x1080}"
    [ -n "${DRIFTMERE_ROWS:-}" ] ||
        md_rows+=(x11-1920x1080+draw x11-3840x2160+draw wayland-1920x1080+draw wayland-3840x2160+draw
                 saver-1920x1080)
}

# One row on X11: runs itself on a private Xvfb of the size (see --on-xvfb below).
md_x11() {
    local app=$1 size=$2 scale=$3 draw=$4
    "$dm_root/tests/support/with_xvfb.sh" "${size//+/,}" \
        "$BASH" "${BASH_SOURCE[0]}" --on-xvfb "$app" "$scale" "$md_seconds" "$md_warmup" \
        "$draw" "$size"
}

md_on_xvfb() {
    local app=$1 scale=$2 folder log
    md_seconds=$3 md_warmup=$4
    [ "${5:-0}" = 1 ] && md_draw=("$6")
    [ "${5:-0}" = hover ] && md_draw=(--hover "$6")
    folder=$(dm_stage_folder "$app") || return 1
    log="$folder/run.log"
    if [ "$scale" != 1 ]; then export QT_SCALE_FACTOR=$scale; fi
    dm_launch "$folder" "$log"
    md_pids+=("$dm_pid")
    md_measure "$dm_pid" "$log" "$DRIFTMERE_XVFB_PID" "$dm_launch_ms"
    dm_stop "$dm_pid"
    rm -rf -- "$folder"
}

# The screensaver's row: the hack of the program folder on a private Xvfb of the size, drawing
# over the whole screen (see --saver-on-xvfb below).
md_saver() {
    local app=$1 size=$2
    "$dm_root/tests/support/with_xvfb.sh" "$size" \
        "$BASH" "${BASH_SOURCE[0]}" --saver-on-xvfb "$app" "$md_seconds" "$md_warmup"
}

md_saver_on_xvfb() {
    local app=$1 folder log runtime launch pid
    md_seconds=$2 md_warmup=$3
    if ! [ -x "$app/driftmere-saver" ]; then
        echo "measure_desktops: no driftmere-saver in $app" >&2
        return 1
    fi
    folder=$(dm_stage_folder "$app") && cp "$app/driftmere-saver" "$folder/" || return 1
    log="$folder/run.log"
    runtime="$log.runtime"
    mkdir -p "$runtime" && chmod 700 "$runtime" || return 1
    launch=$(dm_now_ms)
    DRIFTMERE_REPORT_FRAMES=1 DRIFTMERE_REPORT_PRESENTATION=1 XDG_RUNTIME_DIR="$runtime" \
        "$folder/driftmere-saver" -root 2>"$log" &
    pid=$!
    md_pids+=("$pid")
    md_measure "$pid" "$log" "$DRIFTMERE_XVFB_PID" "$launch"
    dm_stop "$pid"
    rm -rf -- "$folder"
}

# The layer's rows: a desktop of openbox, picom and one ordinary window on a private Xvfb of the
# size, the layer over it (see --layer-on-xvfb below). kind: layer or peer; move: 1 when the
# ordinary window moves all the time.
md_layer() {
    local app=$1 size=$2 kind=$3 move=$4
    "$dm_root/tests/support/with_xvfb.sh" --wm openbox "$size" \
        "$BASH" "${BASH_SOURCE[0]}" --layer-on-xvfb "$app" "$md_seconds" "$md_warmup" "$kind" \
        "$move"
}

md_layer_on_xvfb() {
    local app=$1 kind=$4 move=$5 folder log picom window pid launch mover="" id
    md_seconds=$2 md_warmup=$3
    picom --backend xrender --config /dev/null >/dev/null 2>&1 &
    picom=$!
    xlogo -geometry 640x400+300+300 >/dev/null 2>&1 &
    window=$!
    md_pids+=("$picom" "$window")
    local i
    for i in $(seq 100); do
        dm_window_shown xlogo && break
        sleep 0.1
    done
    dm_window_shown xlogo || { echo "measure_desktops: no ordinary window" >&2; return 1; }
    sleep 1
    folder=$(dm_stage_folder "$app") || return 1
    log="$folder/run.log"
    if [ "$kind" = peer ]; then
        local -a peer
        read -r -a peer <<<"${DRIFTMERE_PEER:?the peer row needs DRIFTMERE_PEER}"
        launch=$(dm_now_ms)
        "${peer[@]}" >"$log" 2>&1 &
        pid=$!
    else
        dm_launch "$folder" "$log" --desktop
        pid=$dm_pid launch=$dm_launch_ms
    fi
    md_pids+=("$pid")
    if [ "$move" = 1 ]; then
        id=$(xdotool search --onlyvisible --name '^xlogo$' | head -1)
        (
            local x=200
            while true; do
                x=$((x >= 900 ? 200 : x + 7))
                xdotool windowmove "$id" "$x" $((200 + x / 4)) 2>/dev/null
                sleep 0.05
            done
        ) &
        mover=$!
        md_pids+=("$mover")
    fi
    md_measure "$pid" "$log" "$DRIFTMERE_XVFB_PID" "$launch" "$picom"
    [ -n "$mover" ] && dm_stop "$mover"
    dm_stop "$pid"
    dm_stop "$window"
    dm_stop "$picom"
    rm -rf -- "$folder"
}

# The outputs after the first of a row of several screens ("W1xH1+W2xH2..."), added to the running
# sway (runtime folder $1) to the right of each other.
md_wayland_more_outputs() {
    local runtime=$1 sizes=$2 left scale=$3 size name i
    local -a all
    IFS=+ read -r -a all <<<"$sizes"
    left=$((${all[0]%x*} / scale))
    for size in "${all[@]:1}"; do
        env -i PATH="$PATH" XDG_RUNTIME_DIR="$runtime" SWAYSOCK="$runtime/sway.sock" \
            "${md_nobody[@]}" swaymsg create_output >/dev/null || return 1
        for i in $(seq 50); do
            name=$(env -i PATH="$PATH" XDG_RUNTIME_DIR="$runtime" SWAYSOCK="$runtime/sway.sock" \
                "${md_nobody[@]}" swaymsg -t get_outputs -r |
                sed -n 's/.*"name": "\(HEADLESS-[0-9]*\)".*/\1/p' | tail -1)
            [ "$name" != HEADLESS-1 ] && [ -n "$name" ] && break
            sleep 0.1
        done
        env -i PATH="$PATH" XDG_RUNTIME_DIR="$runtime" SWAYSOCK="$runtime/sway.sock" \
            "${md_nobody[@]}" swaymsg output "$name" resolution "$size" position "$left" 0 \
            scale "$scale" >/dev/null || return 1
        left=$((left + ${size%x*} / scale))
    done
}

# One row on Wayland: a private headless sway of that size and scale, the program on it.
md_wayland() {
    local app=$1 size=$2 scale=$3 draw=$4 dir runtime sway socket="" folder log i vnc=""
    dir=$(mktemp -d "$md_work/wayland.XXXXXX") && chmod 755 "$dir"
    runtime="$dir/runtime"
    mkdir -m 700 "$runtime"
    [ ${#md_nobody[@]} -gt 0 ] && chown 65534:65534 "$runtime"
    cat >"$dir/sway.conf" <<EOF
output * resolution ${size%%+*} position 0 0 scale $scale
xwayland disable
default_border none
default_floating_border none
focus_follows_mouse no
seat * hide_cursor 100
EOF
    chmod 644 "$dir/sway.conf"
    env -i PATH="$PATH" LANG=C.UTF-8 HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        SWAYSOCK="$runtime/sway.sock" \
        "${md_nobody[@]}" sway -c "$dir/sway.conf" >"$dir/sway.log" 2>&1 &
    sway=$!
    md_pids+=("$sway")
    for i in $(seq 100); do
        socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -printf '%f\n' \
            2>/dev/null | head -1)
        [ -n "$socket" ] && break
        sleep 0.1
    done
    if [ -z "$socket" ]; then
        echo "measure_desktops: sway did not start: $(tail -3 "$dir/sway.log")" >&2
        dm_stop "$sway"
        return 1
    fi
    if [[ $size == *+* ]] && ! md_wayland_more_outputs "$runtime" "$size" "$scale"; then
        echo "measure_desktops: could not add the outputs of $size" >&2
        dm_stop "$sway"
        return 1
    fi
    md_draw=()
    local args=() wallpaper=""
    if [ "$draw" = layer ]; then
        args=(--desktop)
        env -i PATH="$PATH" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
            "${md_nobody[@]}" swaybg -c '#204080' >"$dir/swaybg.log" 2>&1 &
        wallpaper=$!
        md_pids+=("$wallpaper")
        draw=0
    fi
    if [ "$draw" != 0 ]; then
        # Input through a VNC server on the compositor, as the tests give it.
        env -i PATH="$PATH" LANG=C.UTF-8 HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
            WAYLAND_DISPLAY="$socket" "${md_nobody[@]}" wayvnc -u "$runtime/vnc.sock" \
            >"$dir/wayvnc.log" 2>&1 &
        vnc=$!
        md_pids+=("$vnc")
        md_draw=(--rfb "$runtime/vnc.sock" --rfb-input "$md_rfb_input" "$size")
        [ "$draw" = hover ] && md_draw=(--hover "${md_draw[@]}")
    fi
    folder=$(dm_stage_folder "$app") || return 1
    chmod -R a+rwX "$folder"
    log="$folder/run.log"
    local launch pid
    launch=$(dm_now_ms)
    env -i PATH="$PATH" LANG=C.UTF-8 HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland DRIFTMERE_REPORT_FRAMES=1 \
        DRIFTMERE_REPORT_PRESENTATION=1 SWAYSOCK="$runtime/sway.sock" \
        "${md_nobody[@]}" "$folder/driftmere" "${args[@]}" 2>"$log" &
    pid=$!
    md_pids+=("$pid")
    md_measure "$pid" "$log" "$sway" "$launch"
    dm_stop "$pid"
    [ -n "$vnc" ] && dm_stop "$vnc"
    [ -n "$wallpaper" ] && dm_stop "$wallpaper"
    dm_stop "$sway"
    rm -rf -- "$folder" "$dir"
}

md_main() {
    md_args "$@" || return 2
    local row round app desktop size scale figures draw
    # The RFB client for the pen on Wayland.
    md_rfb_input=
    if [[ " ${md_rows[*]}" =~ \ wayland-[^\ ]*\+(draw|hover) ]]; then
        # shellcheck disable=SC2046  # Qt's compiler flags, one word each
        md_rfb_input=$(dm_helper_program rfb_input "${DRIFTMERE_RFB_INPUT:-}" "${md_apps[0]}" \
            "$md_work" -std=c++20 -fPIC -I"$dm_root/tests" "$dm_root/tests/support/rfb_client.cpp" \
            $(pkg-config --cflags --libs Qt6Core)) ||
            { echo "measure_desktops: cannot build rfb_input" >&2; return 2; }
    fi
    echo "measure_desktops: ${#md_apps[@]} program folder(s), ${md_warmup} s warm-up," \
        "${md_seconds} s measured, $md_rounds round(s), $(nproc) cores"
    local format='%-30s %-5s %9s %9s %9s %7s  %s\n'
    declare -A results
    for ((round = 1; round <= md_rounds; round++)); do
        for row in "${md_rows[@]}"; do
            desktop=${row%%-*}
            size=${row#*-}
            draw=0
            [[ $size == *+draw ]] && draw=1 size=${size%+draw}
            [[ $size == *+hover ]] && draw=hover size=${size%+hover}
            [[ $size == *+layer ]] && draw=layer size=${size%+layer}
            scale=1
            [[ $size == *@* ]] && scale=${size#*@} size=${size%@*}
            for i in "${!md_apps[@]}"; do
                app=${md_apps[$i]}
                echo "measure_desktops: round $round, $row, program $((i + 1)), load average" \
                    "$(cut -d' ' -f1-3 /proc/loadavg)" >&2
                if [ "$desktop" = x11 ]; then
                    figures=$(md_x11 "$app" "$size" "$scale" "$draw")
                elif [ "$desktop" = saver ]; then
                    figures=$(md_saver "$app" "$size")
                elif [ "$desktop" = layer ] || [ "$desktop" = peer ]; then
                    local move=0
                    [[ $size == *+move ]] && move=1 size=${size%+move}
                    figures=$(md_layer "$app" "$size" "$desktop" "$move")
                else
                    figures=$(md_wayland "$app" "$size" "$scale" "$draw")
                fi
                [ -n "$figures" ] || figures="- - - - -"
                results["$row $i"]+="$figures;"
            done
        done
    done
    echo
    for i in "${!md_apps[@]}"; do echo "program $((i + 1)): ${md_apps[$i]}"; done
    echo
    # shellcheck disable=SC2059
    printf "$format" row prog "CPU" "server" "peak MB" "fps" "via"
    local failed=0 entry cpu server peak fps via
    for row in "${md_rows[@]}"; do
        for i in "${!md_apps[@]}"; do
            IFS=';' read -r -a entries <<<"${results["$row $i"]}"
            for entry in "${entries[@]}"; do
                read -r cpu server peak fps via <<<"$entry"
                [ "$cpu" = - ] && failed=1
                # shellcheck disable=SC2059
                printf "$format" "$row" "$((i + 1))" "$cpu" "$server" "$peak" "${fps:--}" \
                    "${via:--}"
            done
        done
    done
    md_medians results
    [ "$failed" -eq 0 ] || return 2
}

# The medians over the rounds of each row and program: the program's CPU, its server's, both
# together, and for a drawing row both together over those of its snow-alone row (when that row
# was measured too).
md_medians() {
    local -n figures=$1
    local format='%-22s %-5s %9s %9s %9s %9s\n' row i entry cpu server rest
    local -A totals
    echo
    echo "medians of $md_rounds round(s), in cores:"
    # shellcheck disable=SC2059
    printf "$format" row prog CPU server together "÷ alone"
    for row in "${md_rows[@]}"; do
        for i in "${!md_apps[@]}"; do
            local cpus=() servers=() sums=()
            IFS=';' read -r -a entries <<<"${figures["$row $i"]}"
            for entry in "${entries[@]}"; do
                read -r cpu server rest <<<"$entry"
                [ "$cpu" = - ] && continue
                cpus+=("$cpu") servers+=("$server")
                sums+=("$(awk -v a="$cpu" -v b="$server" 'BEGIN { printf "%.3f", a + b }')")
            done
            totals["$row $i"]=$(dm_median 3 "${sums[@]}")
            local ratio=-
            local alone=${row%+draw}
            alone=${alone%+hover}
            if [ "$alone" != "$row" ] && [ -n "${totals["$alone $i"]:-}" ]; then
                ratio=$(dm_ratio "${totals["$row $i"]}" "${totals["$alone $i"]}")
            fi
            # shellcheck disable=SC2059
            printf "$format" "$row" "$((i + 1))" "$(dm_median 3 "${cpus[@]}")" \
                "$(dm_median 3 "${servers[@]}")" "${totals["$row $i"]}" "$ratio"
        done
    done
}

if [ "${1:-}" = --on-xvfb ]; then
    shift
    md_on_xvfb "$@"
elif [ "${1:-}" = --saver-on-xvfb ]; then
    shift
    md_saver_on_xvfb "$@"
elif [ "${1:-}" = --layer-on-xvfb ]; then
    shift
    md_layer_on_xvfb "$@"
else
    md_main "$@"
fi
