#!/usr/bin/env bash
# Install check: `cmake --install` lays out the program folder (driftmere, driftmere-saver,
# config.ini, snowtemp.bmp) in a fresh prefix, keeps a user's own config.ini and snowtemp.bmp when installing
# over them, and the program runs from the prefix.
# Usage: test_install.sh CMAKE_COMMAND BUILD_DIR SOURCE_DIR
set -u
cmake=$1
build=$2
source=$3

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/checks.sh
. "$(dirname "$0")/support/checks.sh"

# Any prefix: one with a blank and Chinese characters in its name.
prefix="$work/安装 目录"
install() { "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; }

check "install into a fresh prefix" install
check "driftmere is an executable in the prefix" test -x "$prefix/driftmere"
check "the screensaver driftmere-saver is beside it" test -x "$prefix/driftmere-saver"
check "config.ini is the shipped one" cmp -s "$prefix/config.ini" "$source/data/config.ini"
check "snowtemp.bmp is the shipped one" cmp -s "$prefix/snowtemp.bmp" "$source/ui/assets/snowtemp.bmp"
check "nothing else is installed" test "$(find "$prefix" -mindepth 1 | wc -l)" -eq 4

# A user who edited the greeting and drew an own ground picture installs again.
printf '[information]\r\ntext1=my own\r\ntext2=lines\r\npicdefault=2\r\n' >"$prefix/config.ini"
printf 'BM not really a picture' >"$prefix/snowtemp.bmp"
cp "$prefix/config.ini" "$work/user-config.ini"
cp "$prefix/snowtemp.bmp" "$work/user-picture.bmp"
rm "$prefix/driftmere"
check "install over a user's files" install
check "the user's config.ini is kept" cmp -s "$prefix/config.ini" "$work/user-config.ini"
check "the user's snowtemp.bmp is kept" cmp -s "$prefix/snowtemp.bmp" "$work/user-picture.bmp"
check "driftmere is installed again" test -x "$prefix/driftmere"
cp "$source/ui/assets/snowtemp.bmp" "$prefix/snowtemp.bmp"

# The program runs from the prefix: started with its own runtime folder, it is still running
# after two seconds.
runtime="$work/runtime"
mkdir -m 700 "$runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$prefix/driftmere" &
pid=$!
sleep 2
running() {
    local state
    state=$(cut -d')' -f2 "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f2)
    [ -n "$state" ] && [ "$state" != Z ]
}
check "the installed program runs" running

if [ "$failures" -ne 0 ]; then
    echo "install log:"
    cat "$work/install.log"
    exit 1
fi
