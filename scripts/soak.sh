#!/usr/bin/env bash
# Soak run: drives the real program under a private Xvfb with random synthetic input (strokes,
# dots, clicks on every menu label but "退出" and the two web links, the settings dialog opened
# and closed, snapshots confirmed with Return) and checks at the end that
#   - the program lived through the whole run and ends with status 0 on a close request;
#   - its memory stopped growing once warm: resident memory grows at most 2 MB from the warm
#     point (minute 2, or a third of the run for runs shorter than 6 minutes) to the end;
#   - the frame rate holds: the rate in a quiet stretch at the end is at least 80 % of the rate in
#     a quiet stretch right after the warm point (and, for the Release build, at least 80 frames
#     per second in both), each the best 5-second interval of its stretch; modal windows hold the
#     snowfall still, so none is opened in either;
#   - every snapshot made a new file, and every file the run made is a valid BMP of the screen's
#     size.
#
# Usage: scripts/soak.sh [seconds=60] [release|test|PROGRAM_FOLDER] [WIDTHxHEIGHT=1920x1080]
#   release         the Release build in build-rel (built when needed)
#   test            the AddressSanitizer build in build-soak (built when needed)
#   PROGRAM_FOLDER  a built program folder holding driftmere, config.ini and snowtemp.bmp
# Environment: DRIFTMERE_SOAK_SEED (the random seed, printed at the start),
#   DRIFTMERE_SOAK_MIN_FPS (the absolute frame-rate floor; 80 for release, else none),
#   DRIFTMERE_X11_CLOSE (the helper that sends the close request at the end; compiled from
#   tests/support/x11_close.cpp when the build has none).
# Exits 0 when every check holds.

# shellcheck source=scripts/measure.sh
. "$(dirname "${BASH_SOURCE[0]}")/measure.sh"
set -uo pipefail

seconds=${1:-60}
program=${2:-release}
size=${3:-1920x1080}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 30 ] || ! [[ $size =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "usage: scripts/soak.sh [seconds>=30] [release|test|PROGRAM_FOLDER] [WIDTHxHEIGHT]" >&2
    exit 2
fi
width=${size%x*}
height=${size#*x}

# The program folder and the frame-rate floor.
if [ -z "${DRIFTMERE_OWN_XVFB:-}" ]; then
    case $program in
    release)
        app=$(dm_release_app) || { echo "soak: the Release build failed" >&2; exit 2; }
        ;;
    test)
        build="$dm_root/build-soak"
        if ! cmake -S "$dm_root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDRIFTMERE_SANITIZE=ON \
            -DCMAKE_CXX_COMPILER=clang++ >/dev/null ||
            ! cmake --build "$build" --parallel 2 --target driftmere_app_folder x11_close >/dev/null; then
            echo "soak: the test build failed" >&2
            exit 2
        fi
        app="$build/app"
        ;;
    *) app=$(cd "$program" && pwd) || exit 2 ;;
    esac
    export DRIFTMERE_SOAK_APP=$app
    [ "$program" = release ] && export DRIFTMERE_SOAK_MIN_FPS=${DRIFTMERE_SOAK_MIN_FPS:-80}
fi
dm_on_own_xvfb "$size" "$0" "$@"
app=$DRIFTMERE_SOAK_APP
min_fps=${DRIFTMERE_SOAK_MIN_FPS:-0}

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmere-soak.XXXXXX")
folder=$(dm_stage_folder "$app") || exit 2
log="$work/program.log"
samples="$work/memory"
inputs="$work/inputs"
dm_pid=
sampler=
failures=()
cleanup() {
    [ -n "$sampler" ] && dm_stop "$sampler"
    [ -n "$dm_pid" ] && dm_stop "$dm_pid"
    if [ ${#failures[@]} -eq 0 ]; then
        rm -rf "$folder" "$work"
    else
        echo "soak: kept for a look: the program folder $folder, and in $work the program's"
        echo "soak: reports (program.log), its memory each second (memory) and the inputs (inputs)"
    fi
}
trap cleanup EXIT
fail() {
    failures+=("$*")
    echo "soak: FAILED: $*"
}

# The helper that sends a window manager's close request to a window by name.
x11_close=$(dm_helper_program x11_close "${DRIFTMERE_X11_CLOSE:-}" "$app" "$work" -lX11) ||
    { echo "soak: cannot build x11_close" >&2; exit 2; }

# Leak reports of a sanitizer build name our own code only. AddressSanitizer keeps freed memory
# in quarantine (256 MB by default), which would read as growth; a small one lets the memory
# check see the program's own growth. Both settings mean nothing to a build without sanitizers.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$dm_root/tests/lsan.supp:print_suppressions=0}
case ${ASAN_OPTIONS:-} in
*quarantine_size_mb*) ;;
*) export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1 ;;
esac

seed=${DRIFTMERE_SOAK_SEED:-$$}
RANDOM=$seed
# The warm point, and the two quiet stretches in which the frame rate is measured: each holds at
# least two frame reports (one every 5 s), whatever their phase.
if [ "$seconds" -ge 360 ]; then warm=120; else warm=$((seconds / 3)); fi
quiet=12
quiet1_end=$((warm + quiet))
quiet2_start=$((seconds - quiet))

echo "soak: $app on Xvfb $size ($DISPLAY) for $seconds s, seed $seed, warm from second $warm"
dm_launch "$folder" "$log"
launch=$dm_launch_ms
first=$(dm_first_frame_ms "$log" 60000) || { fail "no frame was presented"; exit 1; }
first_frame=$((first - launch))

# Resident memory once a second: "ms-since-launch kB".
(
    while dm_alive "$dm_pid"; do
        echo "$(($(dm_now_ms) - launch)) $(dm_status_kb "$dm_pid" VmRSS)"
        sleep 1
    done
) >"$samples" &
sampler=$!

elapsed() { echo $((($(dm_now_ms) - launch) / 1000)); }
rand() { echo $((RANDOM % ($2 - $1 + 1) + $1)); }

# The menu labels, by the centre of their rectangles.
label_clear=(91 15)
label_change=(168 15)
label_set=(332 15)
label_time=(497 15)
top=40 # strokes stay below the menu bar

stroke() {
    local button=1 n x y args
    [ "$(rand 0 9)" -eq 0 ] && button=3
    x=$(rand 0 $((width - 1)))
    y=$(rand $top $((height - 1)))
    args=(mousemove "$x" "$y" mousedown "$button")
    for ((n = $(rand 2 8); n > 0; n--)); do
        x=$((x + $(rand -150 150)))
        y=$((y + $(rand -100 100)))
        ((x < 0)) && x=0
        ((x >= width)) && x=$((width - 1))
        ((y < top)) && y=$top
        ((y >= height)) && y=$((height - 1))
        args+=(sleep 0.02 mousemove "$x" "$y")
    done
    args+=(sleep 0.02 mouseup "$button")
    xdotool "${args[@]}"
}
dot() { dm_click "$(rand 0 $((width - 1)))" "$(rand $top $((height - 1)))"; }
# Slow programs (sanitizer builds) get longer to show a window.
patience=20

# The settings dialog's "关闭" button, from the dialog's top-left corner.
close_button=(277 91)
settings_dialog() {
    dm_click "${label_set[@]}"
    dm_wait_window 参数设置 shown "$patience" || { fail "the settings dialog did not open"; return; }
    sleep "0.$(rand 1 6)"
    local id X Y
    id=$(xdotool search --onlyvisible --name '^参数设置$' | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^[XY]=')"
    dm_click $((X + close_button[0])) $((Y + close_button[1]))
    dm_wait_window 参数设置 gone "$patience" || fail "the settings dialog did not close on 关闭"
}

snapshots=0
last_snapshot=0
snapshot() {
    # A snapshot's name holds the time to the second; one second apart, each makes a new file.
    while [ $(($(dm_now_ms) - last_snapshot)) -lt 1100 ]; do sleep 0.1; done
    local before after
    before=$(find "$folder" -maxdepth 1 -name 'Snow*.bmp' | wc -l)
    dm_click "${dm_label_save[@]}"
    last_snapshot=$(dm_now_ms)
    snapshots=$((snapshots + 1))
    if ! dm_close_message_box "$patience"; then
        fail "no confirmation after 保存画面, or it did not close on Return"
        return
    fi
    after=$(find "$folder" -maxdepth 1 -name 'Snow*.bmp' | wc -l)
    [ "$after" -gt "$before" ] || fail "snapshot $snapshots made no new file"
}

actions=0
act() {
    echo "$(($(dm_now_ms) - launch)) $*" >>"$inputs"
    "$@"
    actions=$((actions + 1))
    dm_alive "$dm_pid" || { fail "the program ended during the run (after: $*)"; return 1; }
}

# Every kind of input once at the start, so that everything is warm by the warm point.
for action in stroke dot "dm_click ${label_clear[*]}" "dm_click ${label_change[*]}" \
    "dm_click ${label_time[*]}" settings_dialog snapshot stroke; do
    # shellcheck disable=SC2086  # the action and its arguments
    act $action || break
done

# Random input to the end. Modal windows stop the snowfall, so they stay out of the two quiet
# stretches (with 5 s to spare for closing them).
while [ ${#failures[@]} -eq 0 ] && [ "$(elapsed)" -lt "$seconds" ]; do
    now=$(elapsed)
    modal_ok=0
    if { [ $((now + 5)) -lt "$warm" ] || [ "$now" -ge "$quiet1_end" ]; } &&
        [ $((now + 5)) -lt "$quiet2_start" ]; then
        modal_ok=1
    fi
    pick=$(rand 0 99)
    if [ "$pick" -lt 55 ]; then
        act stroke
    elif [ "$pick" -lt 65 ]; then
        act dot
    elif [ "$pick" -lt 72 ]; then
        act dm_click "${label_clear[@]}"
    elif [ "$pick" -lt 79 ]; then
        act dm_click "${label_change[@]}"
    elif [ "$pick" -lt 84 ]; then
        act dm_click "${label_time[@]}"
    elif [ "$pick" -lt 92 ] && [ "$modal_ok" -eq 1 ]; then
        act settings_dialog
    elif [ "$pick" -lt 96 ] && [ "$modal_ok" -eq 1 ]; then
        act snapshot
    fi
    sleep "0.$(rand 10 60)"
done

# The figures.
alive=0
dm_alive "$dm_pid" && alive=1
end_ms=$(($(dm_now_ms) - launch))
dm_stop "$sampler"
sampler=
rss_warm=$(awk -v t=$((warm * 1000)) '$1 >= t && $2 != "" { print $2; exit }' "$samples")
rss_end=$(awk '$2 != "" { v = $2 } END { print v }' "$samples")
rss_peak=$(awk -v t=$((warm * 1000)) '$1 >= t && $2 > m { m = $2 } END { print m }' "$samples")
# A frame report at program time T was printed between T and T + first_frame after the launch.
# The best 5-second interval of each stretch: a program that slows down is slow in all of them,
# while a moment of load from elsewhere on the machine touches one.
fps_first=$(dm_frame_rate "$log" $((warm * 1000)) $((quiet1_end * 1000 - first_frame)) best)
fps_last=$(dm_frame_rate "$log" $((quiet2_start * 1000)) $((end_ms - first_frame)) best)

if [ "$alive" -eq 1 ]; then
    # A window manager's close request ends the show with status 0.
    "$x11_close" Snow >/dev/null
    status=timeout
    for _ in $(seq 1 300); do
        dm_alive "$dm_pid" || break
        sleep 0.1
    done
    if ! dm_alive "$dm_pid"; then
        wait "$dm_pid"
        status=$?
    fi
    [ "$status" = 0 ] || fail "the program did not end with status 0 on a close request ($status)"
    dm_pid=
elif [ ${#failures[@]} -eq 0 ]; then
    fail "the program did not live to the end"
fi

# Every file the run made is a valid BMP of the screen's size.
files=0
for file in "$folder"/*; do
    name=$(basename "$file")
    case $name in driftmere | config.ini | snowtemp.bmp) continue ;; esac
    files=$((files + 1))
    if [ "$(head -c 2 "$file")" != BM ]; then
        fail "$name is not a BMP file"
        continue
    fi
    declared=$(dm_bmp_field "$file" 2 u4)
    actual=$(stat -c %s "$file")
    w=$(dm_bmp_field "$file" 18 d4)
    h=$(dm_bmp_field "$file" 22 d4)
    [ "$declared" = "$actual" ] || fail "$name: its header gives $declared bytes, the file has $actual"
    if [ "$w" != "$width" ] || [ "${h#-}" != "$height" ]; then
        fail "$name: $w x ${h#-} pixels, the screen is $width x $height"
    fi
done

growth=$((${rss_end:-0} - ${rss_warm:-0}))
printf 'soak: ran %d s, %d inputs, %d snapshots, %d files made, first frame after %d ms\n' \
    "$((end_ms / 1000))" "$actions" "$snapshots" "$files" "$first_frame"
printf 'soak: resident memory %s kB at second %d, %s kB at the end (growth %d kB, goal <= 2048), peak after warm-up %s kB\n' \
    "${rss_warm:-?}" "$warm" "${rss_end:-?}" "$growth" "${rss_peak:-?}"
printf 'soak: frame rate %s fps in seconds %d-%d, %s fps in seconds %d-%d (floor %s fps)\n' \
    "${fps_first:-?}" "$warm" "$quiet1_end" "${fps_last:-?}" "$quiet2_start" "$seconds" "$min_fps"

# Memory and frame rate mean something only for a program that lived to the end.
if [ "$alive" -eq 1 ]; then
    if [ -z "$rss_warm" ] || [ -z "$rss_end" ]; then
        fail "no memory figures"
    elif [ "$growth" -gt 2048 ]; then
        fail "resident memory grew by $growth kB after warming up"
    fi
    if [ -z "$fps_first" ] || [ -z "$fps_last" ]; then
        fail "too few frame reports in the quiet stretches"
    elif ! awk -v a="$fps_first" -v b="$fps_last" -v floor="$min_fps" \
        'BEGIN { exit !(b >= 0.8 * a && a >= floor && b >= floor) }'; then
        fail "the frame rate did not hold ($fps_first, then $fps_last fps; floor $min_fps)"
    fi
fi
[ "$snapshots" -eq 0 ] || [ "$files" -ge 1 ] || fail "snapshots were taken but no file was made"

if [ ${#failures[@]} -ne 0 ]; then
    echo "soak: ${#failures[@]} check(s) failed; the program's last words:"
    tail -n 20 "$log"
    exit 1
fi
echo "soak: every check holds"
