#!/usr/bin/env bash
# scripts/pen-driver's pen on Wayland: RFB pointer events through rfb_input, the tests' own client,
# to a stand-in VNC server on a Unix socket that records what it is sent. The pen arrives at the
# circle's first point with no button, goes down, goes round on the circle and lifts at the end;
# --hover never presses; a server that wants a password fails the pen, saying so.
# Usage: test_pen_driver.sh SOURCE_DIR RFB_INPUT
set -u
source_dir=$1
rfb_input=$2
# shellcheck source=tests/support/checks.sh
. "$source_dir/tests/support/checks.sh"
make_work

# The stand-in server: RFB 3.8 with the security types given, then every pointer event it is
# sent as a line "buttons x y" in the file given, until the client goes.
cat >"$work/server.py" <<'SERVER'
import os, socket, struct, sys
path, record, types = sys.argv[1], sys.argv[2], bytes(int(t) for t in sys.argv[3].split(","))
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path + ".new")
os.rename(path + ".new", path)
listener.listen(1)
connection, _ = listener.accept()
def read(size):
    data = b""
    while len(data) < size:
        chunk = connection.recv(size - len(data))
        if not chunk:
            sys.exit(0)
        data += chunk
    return data
connection.sendall(b"RFB 003.008\n")
read(12)
connection.sendall(bytes([len(types)]) + types)
if 1 not in types:
    sys.exit(0)
read(1)
connection.sendall(struct.pack(">I", 0))
read(1)
name = b"stand-in"
connection.sendall(struct.pack(">HH16sI", 1024, 768, bytes(16), len(name)) + name)
with open(record, "w") as f:
    while True:
        kind, buttons, x, y = struct.unpack(">BBHH", read(6))
        f.write(f"{buttons} {x} {y}\n" if kind == 5 else f"message {kind}\n")
        f.flush()
SERVER

# Draws (or hovers) for half a second at 40 moves a second round a circle of radius 100 about
# (500,400), through a server offering the security types given; sets $status and $events.
pen() { # TYPES [--hover]
    local socket="$work/vnc.sock" server
    rm -f "$socket" "$work/events"
    timeout 20 python3 "$work/server.py" "$socket" "$work/events" "$1" &
    server=$!
    shift
    wait_for 10 test -S "$socket"
    "$source_dir/scripts/pen-driver" --rfb "$socket" --rfb-input "$rfb_input" --seconds 0.5 \
        --rate 40 --centre 500,400 --radius 100 "$@" 1024x768 >"$work/pen.log" 2>&1
    status=$?
    wait "$server"
    events=$(cat "$work/events" 2>/dev/null)
}
# True when every event lies on the circle (within a pixel of rounding).
on_circle() {
    awk '{ d = sqrt(($2 - 500) ^ 2 + ($3 - 400) ^ 2); if (d < 99 || d > 101) bad = 1 }
        END { exit bad || NR == 0 }' <<<"$events"
}
# The buttons of the events, in order, with repeats of one value shown once.
buttons() { awk 'NR == 1 || $1 != last { printf "%s ", $1; last = $1 }' <<<"$events"; }

pen 1
check "the pen draws ($(cat "$work/pen.log"))" [ "$status" -eq 0 ]
check "it arrives with no button at the circle's start ($(head -n 1 <<<"$events"))" \
    [ "$(head -n 1 <<<"$events")" = "0 600 400" ]
check "then holds the left button and lifts it at the end ($(buttons))" [ "$(buttons)" = "0 1 0 " ]
check "every move lies on the circle" on_circle
# 20 moves, the arrival and the press and release at their own points.
check "half a second at 40 moves a second is 20 moves ($(wc -l <<<"$events") events)" \
    [ "$(wc -l <<<"$events")" -eq 23 ]
check "and it says so" grep -q "pen-driver: 20 moves" "$work/pen.log"

pen 1 --hover
check "hovering works too" [ "$status" -eq 0 ]
check "and never presses a button ($(buttons))" [ "$(buttons)" = "0 " ]

pen 2
check "a server that wants a password fails the pen" [ "$status" -ne 0 ]
check "which says why ($(cat "$work/pen.log"))" grep -q "wants authentication" "$work/pen.log"

echo "$failures failed"
[ "$failures" -eq 0 ]
