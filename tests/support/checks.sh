# shellcheck shell=bash
# Sourced by the shell tests. `check WHAT COMMAND [ARGS...]` runs the command and says
# "ok: WHAT" or "FAILED: WHAT"; $failures counts the failed ones.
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
