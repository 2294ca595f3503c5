#!/usr/bin/env bash
# Runs a command on a private Xvfb of the given size and stops the server afterwards.
# Usage: with_xvfb.sh [--wm WINDOW_MANAGER] [--no-shared-memory] [--depth BITS] [--xinerama]
#                     WIDTHxHEIGHT[,WIDTHxHEIGHT...] command [args...]
# The server picks a free display number itself (-displayfd), so tests started at the same
# moment never share a server.
# Several sizes make screens side by side, left to right, the first one primary: one X screen
# that wide, split into RandR monitors (Xvfb's own +xinerama puts every screen at 0,0). --wm
# starts that window manager and waits until it manages the screen. The command finds the
# server's process id in DRIFTMERE_XVFB_PID (to read its CPU time, say). --no-shared-memory
# starts the server without the MIT-SHM extension, as a display on another machine is. --depth
# gives the screen's colour depth: 24 (the default), or 16 or 30 as older machines, VNC servers
# and deep-colour screens run.
set -u
wm=""
depth=24
xinerama=""
xephyr=
server_args=()
while true; do
    case "${1:-}" in
    --wm)
        wm=$2
        shift 2
        ;;
    --no-shared-memory)
        server_args+=(-extension MIT-SHM)
        shift
        ;;
    --depth)
        depth=$2
        shift 2
        ;;
    --xinerama)
        xinerama=1
        shift
        ;;
    *) break ;;
    esac
done
IFS=, read -r -a sizes <<<"$1"
shift
width=0
height=0
for size in "${sizes[@]}"; do
    if ! [[ $size =~ ^([0-9]+)x([0-9]+)$ ]]; then
        echo "with_xvfb: not a size: $size" >&2
        exit 2
    fi
    width=$((width + BASH_REMATCH[1]))
    height=$((BASH_REMATCH[2] > height ? BASH_REMATCH[2] : height))
done
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
if ! [[ $depth =~ ^(8|15|16|24|30)$ ]]; then
    echo "with_xvfb: not a depth: $depth" >&2
    exit 2
fi
Xvfb -displayfd 3 -screen 0 "${width}x${height}x${depth}" -nolisten tcp -noreset "${server_args[@]}" \
    3>"$fifo_dir/display" \
    >/dev/null 2>&1 &
xvfb=$!
export DRIFTMERE_XVFB_PID=$xvfb
number=""
if ! read -r -t 20 number <"$fifo_dir/display" || [ -z "$number" ]; then
    echo "with_xvfb: Xvfb did not start" >&2
    kill "$xvfb" 2>/dev/null
    exit 1
fi
wm_pid=""
stop() {
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null
        wait "$wm_pid" 2>/dev/null
    fi
    if [ -n "$xephyr" ]; then
        kill "$xephyr" 2>/dev/null
        wait "$xephyr" 2>/dev/null
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$fifo_dir"
}
trap stop EXIT
export DISPLAY=":$number"

if [ -n "$xinerama" ]; then
    # A screen of Xephyr's per size, side by side in its window on the Xvfb.
    heads=()
    left=0
    for size in "${sizes[@]}"; do
        heads+=(-screen "$size+$left+0")
        left=$((left + ${size%x*}))
    done
    mkfifo "$fifo_dir/nested"
    Xephyr -displayfd 3 -extension RANDR +xinerama "${heads[@]}" -nolisten tcp -noreset \
        3>"$fifo_dir/nested" >/dev/null 2>&1 &
    xephyr=$!
    if ! read -r -t 20 number <"$fifo_dir/nested" || [ -z "$number" ]; then
        echo "with_xvfb: Xephyr did not start" >&2
        exit 1
    fi
    export DISPLAY=":$number"
elif [ ${#sizes[@]} -gt 1 ]; then
    # A monitor per size; the first takes the screen's one output, so that no monitor spans
    # them all. Millimetres as at 96 dpi.
    left=0
    for i in "${!sizes[@]}"; do
        w=${sizes[$i]%x*}
        h=${sizes[$i]#*x}
        output=none
        [ "$i" -eq 0 ] && output=screen
        if ! xrandr --setmonitor "monitor$i" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$left+0" \
            "$output" >/dev/null; then
            echo "with_xvfb: cannot make monitor $i" >&2
            exit 1
        fi
        left=$((left + w))
    done
fi

if [ -n "$wm" ]; then
    "$wm" >/dev/null 2>&1 &
    wm_pid=$!
    # A window manager announces itself on the root window once it has taken over.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        echo "with_xvfb: $wm did not take over the screen" >&2
        exit 1
    fi
fi

QT_QPA_PLATFORM=xcb "$@"
