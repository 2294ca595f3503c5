#!/usr/bin/env bash
# Runs a command on a private Xvfb of the given size and stops the server afterwards.
# Usage: with_xvfb.sh WIDTHxHEIGHT command [args...]
set -u
size=$1
shift
for n in $(seq 90 250); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    display=":$n"
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    if [ -e "/tmp/.X11-unix/X$n" ]; then
        trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
        DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
        exit $?
    fi
    kill "$xvfb" 2>/dev/null
done
echo "with_xvfb: no free display for Xvfb" >&2
exit 1
