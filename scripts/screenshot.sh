#!/usr/bin/env bash
# Makes the README's picture: the show on a private Xvfb, a stroke drawn with the mouse, snow
# left to pile up for a while, then a grab of the whole screen.
# Usage: scripts/screenshot.sh [seconds=240] [output=docs/screenshot.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-240}
out=${2:-$root/docs/screenshot.png}
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
driftmere_install_packages "${DRIFTMERE_RUN_PACKAGES[@]}" xvfb xdotool imagemagick

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DDRIFTMERE_TESTS=OFF \
    -DDRIFTMERE_BENCH=OFF >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" --target driftmere_app_folder >/dev/null

work=$(mktemp -d)
trap 'kill "${app:-0}" "${xvfb:-0}" 2>/dev/null; rm -rf "$work"' EXIT
cp "$root/build/app/driftmere" "$root/data/config.ini" "$root/ui/assets/snowtemp.bmp" \
    "$work/"
# Picture 1, the figures, makes the liveliest picture.
sed -i 's/^picdefault=.*/picdefault=1\r/' "$work/config.ini"
display=:$((100 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display XDG_RUNTIME_DIR=$work "$work/driftmere" &
app=$!
sleep 2
DISPLAY=$display xdotool mousemove 60 300 mousedown 1 mousemove 120 250 mousemove 190 290 \
    mousemove 260 240 mousemove 320 280 mouseup 1
sleep "$seconds"
mkdir -p "$(dirname "$out")"
DISPLAY=$display import -window root "$out"
echo "screenshot written to $out"
