#!/usr/bin/env bash
# Runs one Windows unit test under with_wine.sh from a copy of its own, laid out as the source
# tree is (tests/NAME.exe, tests/data/, data/config.ini), in the home folder of Wine's user. The
# tests read their fixtures relative to the folder they start in, and Wine's user (nobody, when
# this runs as root) may not be able to reach the checkout at all: a clone inside a folder only
# its owner may enter, such as one made by mktemp -d or root's home.
#
# Usage (under with_wine.sh): wine_unit_test.sh SOURCE_DIR TEST.exe [test arguments...]
# A QtTest program under Wine writes nothing to a pipe, so its log goes to a file that is shown
# afterwards; the exit status is the test's (its number of failures).
set -u
source_dir=$1
exe=$2
run="$DRIFTMERE_WINE_HOME/unit"
rm -rf "$run"
mkdir -p "$run/tests" "$run/data" || exit 1
cp "$exe" "$run/tests/" &&
    cp -R "$source_dir/tests/data" "$run/tests/data" &&
    cp "$source_dir/data/config.ini" "$run/data/" || {
    echo "wine_unit_test: could not copy $exe and its fixtures to $run" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] && chown -R "$DRIFTMERE_WINE_UID" "$run"
cd "$run" || exit 1
log="$DRIFTMERE_WINE_HOME/log.txt"
"$DRIFTMERE_WINE" "tests/$(basename "$exe")" -o "$log,txt" "${@:3}"
status=$?
cat "$log" 2>/dev/null || echo "wine_unit_test: the test wrote no log ($log)" >&2
exit $status
