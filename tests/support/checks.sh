# shellcheck shell=bash
# Sourced by the shell tests. `check WHAT COMMAND [ARGS...]` runs the command and says
# "ok: WHAT" or "FAILED: WHAT"; $failures counts the failed ones. Below it, the small helpers the
# tests share: conditions, waiting, and driving the program on the X server in $DISPLAY.
failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

# Makes the temporary folder $work, removed when the script ends, together with any program still
# running in the background as $pid.
make_work() {
    work=$(mktemp -d)
    pid=
    trap remove_work EXIT
    trap 'exit 143' TERM INT HUP
}
remove_work() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}

not() { ! "$@"; }
contains() { [[ $1 == *"$2"* ]]; }
# True when file $2 exists and has a line that starts with $1 (plain text, not a pattern).
has_line() { [ -f "$2" ] && P=$1 awk 'index($0, ENVIRON["P"]) == 1 { f = 1 } END { exit !f }' "$2"; }

# Waits up to $1 seconds for a command to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# True while a window titled exactly $1 is shown.
shown() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
gone() { ! shown "$1"; }
click() { xdotool mousemove "$1" "$2" sleep 0.05 click 1; }

# Ends the program started in the background as $pid with its label 退出 and waits up to $1
# seconds for it; true when it ended by itself with status 0. A program that does not end is
# killed. $pid is empty afterwards.
quit_program() {
    click 35 15
    local deadline=$((SECONDS + $1))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null
        pid=
        return 1
    fi
    wait "$pid"
    local status=$?
    pid=
    [ "$status" -eq 0 ]
}
