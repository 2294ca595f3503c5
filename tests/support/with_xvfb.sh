#!/usr/bin/env bash
# Runs a command on a private Xvfb of the given size and stops the server afterwards.
# Usage: with_xvfb.sh WIDTHxHEIGHT command [args...]
# The server picks a free display number itself (-displayfd), so tests started at the same
# moment never share a server.
set -u
size=$1
shift
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo_dir/display" \
    >/dev/null 2>&1 &
xvfb=$!
number=""
if ! read -r -t 20 number <"$fifo_dir/display" || [ -z "$number" ]; then
    echo "with_xvfb: Xvfb did not start" >&2
    kill "$xvfb" 2>/dev/null
    exit 1
fi
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$fifo_dir"' EXIT
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
