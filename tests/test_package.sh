#!/usr/bin/env bash
# Package check: scripts/package builds driftmere_<version>_<arch>.deb into a temporary folder.
# The package is unpacked into a temporary root (never installed into the machine); its desktop
# entries (the show's, and that of the snow over the desktop, driftmere --desktop), its metainfo
# and the whole package pass desktop-file-validate, appstreamcli and lintian; its layout is the
# system layout; and the unpacked /usr/bin/driftmere runs as the unprivileged user nobody on the
# X server in $DISPLAY (tests/support/with_xvfb.sh starts one): it draws the packaged greeting,
# keeps the user's files in ~/.local/share/driftmere (settings, snapshots, an own ground picture)
# and leaves the program folder as packaged. The screensaver lies beside the
# program, with a link where xscreensaver looks for hacks and its settings file among
# xscreensaver's; unpacked and run as nobody through that link, it draws the user's greeting and
# ends on SIGTERM.
# Usage: test_package.sh SOURCE_DIR PACKAGE_BUILD_DIR DEFAULT_CONFIG DEFAULT_PICTURE APP_ID
#            LAYER_ENTRY_ID
set -u
source=$1
build=$2
default_config=$3
default_picture=$4
app_id=$5
layer_id=$6
pixels=(python3 "$source/tests/support/pixels.py")

# shellcheck source=tests/support/checks.sh
. "$source/tests/support/checks.sh"
make_work

# Runs a command; true when it succeeds and prints nothing. What it prints is shown.
silent() {
    local said status
    said=$("$@" 2>&1)
    status=$?
    [ -n "$said" ] && printf '%s\n' "$said"
    [ "$status" -eq 0 ] && [ -z "$said" ]
}

# ---- The package -------------------------------------------------------------------------------
version=$(sed -n 's/^project(driftmere VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
deb="$work/out/driftmere_${version}_$(dpkg --print-architecture).deb"
echo "building the package (a Release build: minutes in a new build folder)"
if ! DRIFTMERE_PACKAGE_BUILD="$build" "$source/scripts/package" "$work/out" >"$work/package.log" 2>&1 ||
    [ ! -f "$deb" ]; then
    echo "FAILED: scripts/package wrote no $(basename "$deb")"
    tail -n 40 "$work/package.log"
    exit 1
fi
echo "ok: scripts/package wrote $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
check "Depends has what dpkg-shlibdeps found" contains "$(field Depends)" "libqt6widgets6"
check "Depends has the C library" contains "$(field Depends)" "libc6"
check "Depends has the show's two fonts" \
    contains "$(field Depends)" "fonts-arphic-uming, fonts-wqy-zenhei"
check "Recommends qt6-wayland" test "$(field Recommends)" = qt6-wayland
check "every file belongs to root" \
    test "$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)" = root/root

root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$work/DEBIAN"
# nobody must reach the unpacked tree.
chmod 755 "$work" "$root"
verify_md5sums() { (cd "$root" && md5sum --quiet -c "$work/DEBIAN/md5sums"); }
check "md5sums lists every file" \
    test "$(wc -l <"$work/DEBIAN/md5sums")" -eq "$(find "$root" -type f | wc -l)"
check "md5sums matches the files" verify_md5sums

# The names of the files below $1, sorted, on one line.
listing() { find "$1" -mindepth 1 -printf '%P\n' | LC_ALL=C sort | xargs; }

# ---- The checkers ------------------------------------------------------------------------------
desktop="$root/usr/share/applications/$app_id.desktop"
layer_desktop="$root/usr/share/applications/$layer_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
check "desktop-file-validate finds nothing, not even a hint" silent desktop-file-validate "$desktop"
check "nor in the entry of the snow over the desktop" silent desktop-file-validate "$layer_desktop"
appstream_clean() {
    local said status
    said=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)
    status=$?
    printf '%s\n' "$said"
    [ "$status" -eq 0 ] && ! grep -q '^[EW]:' <<<"$said"
}
check "appstreamcli validate --no-net: no error, no warning" appstream_clean
lintian_clean() {
    local said status
    # lintian leaves a file in its temporary folder: let it be ours.
    said=$(TMPDIR="$work" lintian --fail-on error --display-info "$deb" 2>&1)
    status=$?
    printf '%s\n' "$said"
    [ "$status" -eq 0 ] && ! grep -q '^E:' <<<"$said"
}
check "lintian: no error" lintian_clean

# ---- The layout --------------------------------------------------------------------------------
lib="$root/usr/lib/driftmere"
only_program_files() {
    test "$(find "$lib" -mindepth 1 -printf '%P\n' | sort | xargs)" = \
        "config.ini driftmere driftmere-saver snowtemp.bmp"
}
check "/usr/bin/driftmere is a relative link to ../lib/driftmere/driftmere" \
    test "$(readlink "$root/usr/bin/driftmere")" = ../lib/driftmere/driftmere
check "the link leads to the program" test -f "$root/usr/bin/driftmere" -a -x "$lib/driftmere"
not_debuggable() { not grep -q '\.symtab' < <(readelf -S "$1"); }
check "the program is stripped" not_debuggable "$lib/driftmere"
check "the screensaver is stripped" not_debuggable "$lib/driftmere-saver"
hack="$root/usr/libexec/xscreensaver/driftmere-saver"
check "/usr/libexec/xscreensaver/driftmere-saver is a relative link to the screensaver" \
    test "$(readlink "$hack")" = ../../lib/driftmere/driftmere-saver
check "the link leads to the screensaver" test -f "$hack" -a -x "$lib/driftmere-saver"
hack_xml="$root/usr/share/xscreensaver/config/driftmere-saver.xml"
check "xscreensaver's settings file is the shipped one" \
    cmp -s "$hack_xml" "$source/data/driftmere-saver.xml"
hack_settings() {
    python3 - "$hack_xml" <<'PY'
import sys
import xml.etree.ElementTree as tree
saver = tree.parse(sys.argv[1]).getroot()
command = saver.find("command")
description = saver.find("_description")
sys.exit(0 if saver.tag == "screensaver" and saver.get("name") == "driftmere-saver"
         and saver.get("_label") and command is not None and command.get("arg") == "-root"
         and description is not None and description.text.strip() else 1)
PY
}
check "the settings file names the hack, -root and a description" hack_settings
check "the program folder holds the program, the screensaver and their two files" \
    only_program_files
check "config.ini is the shipped one" cmp -s "$lib/config.ini" "$default_config"
check "snowtemp.bmp is the shipped one" cmp -s "$lib/snowtemp.bmp" "$default_picture"
check "the desktop entry is the shipped one" cmp -s "$desktop" "$source/data/$app_id.desktop"
check "the metainfo is the shipped one" cmp -s "$metainfo" "$source/data/$app_id.metainfo.xml"
check "the desktop entry starts driftmere" grep -qx "Exec=driftmere" "$desktop"
check "the desktop entry shows the icon" grep -qx "Icon=$app_id" "$desktop"
check "the applications hold the two entries only" \
    test "$(listing "$root/usr/share/applications")" = "$layer_id.desktop $app_id.desktop"
check "the entry of the snow over the desktop is the shipped one" \
    cmp -s "$layer_desktop" "$source/data/$layer_id.desktop"
check "it starts driftmere --desktop" grep -qx "Exec=driftmere --desktop" "$layer_desktop"
check "it shows the program's icon" grep -qx "Icon=$app_id" "$layer_desktop"
check "it has a Chinese name" grep -qx "Name\[zh_CN\]=Driftmere 桌面飘雪" "$layer_desktop"
check "the metainfo launches the desktop entry" \
    grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "the program names its desktop entry to the desktop" \
    "${pixels[@]}" has-utf16 "$lib/driftmere" "$app_id"
doc="$root/usr/share/doc/driftmere"
check "the copyright file is the shipped one" cmp -s "$doc/copyright" "$source/data/copyright"
check "changelog.gz is the package's changelog" \
    cmp -s <(gzip -dc "$doc/changelog.gz") "$source/packaging/debian/changelog"
check "the manual page is there, compressed" gzip -t "$root/usr/share/man/man6/driftmere.6.gz"
sizes=
for icon in "$root"/usr/share/icons/hicolor/*/apps/"$app_id".png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    size=${folder%x*}
    check "the icon in $folder is $folder" test "$("${pixels[@]}" png-size "$icon")" = "$size $size"
    sizes="$sizes $size"
done
check "icons at 16, 32, 48, 64, 128 and 256 pixels" \
    test "$(tr ' ' '\n' <<<"$sizes" | sort -n | xargs)" = "16 32 48 64 128 256"

# ---- The unpacked program, run as nobody -------------------------------------------------------
home="$work/home"
runtime="$work/runtime"
mkdir -m 700 "$home" "$runtime"
chown nobody:nogroup "$home" "$runtime"
user_dir="$home/.local/share/driftmere"
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
check "nobody can read the unpacked program" as_nobody test -r "$lib/config.ini" -a -x "$lib/driftmere"
check "nobody cannot write the program folder" not as_nobody touch "$lib/probe" 2>/dev/null

# Closes the message box with Return; the box takes the keyboard a moment after it shows, so a
# key that came too early is given again.
close_message() {
    wait_for 10 shown 提示 || return 1
    for _ in {1..10}; do
        sleep 0.2
        xdotool key Return && wait_for 1 gone 提示 && return 0
    done
    return 1
}
said() { grep -Fxq -- "driftmere: message: $1" "$log"; }
# How many pixels of colour $5 the screen has in the rectangle x=$1 y=$2 w=$3 h=$4.
screen_count() {
    xwd -root -silent -out "$work/screen.xwd" && "${pixels[@]}" count "$work/screen.xwd" "$@"
}
at_least() {
    local found
    found=$("${@:2}")
    echo "  found $found, want at least $1"
    [ "${found:-0}" -ge "$1" ]
}
starts=0
start() {
    starts=$((starts + 1))
    log="$work/program$starts.log"
    as_nobody env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
        PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=xcb DRIFTMERE_REPORT_MESSAGES=1 \
        "$root/usr/bin/driftmere" 2>"$log" &
    pid=$!
    wait_for 20 shown Snow
}
stop() { quit_program 10; }

check "the unpacked /usr/bin/driftmere starts as nobody" start
check "the packaged greeting is drawn in green in the middle" \
    wait_for 10 at_least 2000 screen_count 200 300 624 250 00ff00

# "切换画面": picdefault goes into the user's config.ini; the packaged one stays as it is.
click 168 15
check "切换画面 writes picdefault=1 into ~/.local/share/driftmere/config.ini" \
    wait_for 10 has_line picdefault=1 "$user_dir/config.ini"
check "the packaged config.ini is unchanged" cmp -s "$lib/config.ini" "$default_config"
shown 提示 && close_message

# "保存画面": a snapshot in the user's folder, and the confirmation names it.
click 251 15
check "保存画面 answers with a message box" close_message
shopt -s nullglob
snapshots=("$user_dir"/Snow*.bmp)
shopt -u nullglob
snapshot=${snapshots[0]:-"$user_dir/Snow*.bmp"}
check "保存画面 writes one snapshot into ~/.local/share/driftmere" test "${#snapshots[@]}" -eq 1
check "the snapshot is a 1024x768 bitmap" \
    test "$("${pixels[@]}" bmp-size "$snapshot" 2>&1)" = "1024 768"
check "the confirmation names the snapshot's path" said "保存当前画面成功!保存地址为：$snapshot"

# "参数设置": "设置" saves the typed line into the user's config.ini.
line="Snow from the package 29"
click 332 15
check "参数设置 opens the settings dialog" wait_for 10 shown 参数设置
dialog=$(xdotool search --onlyvisible --name '^参数设置$' | head -n 1)
geometry=$(xdotool getwindowgeometry --shell "$dialog")
x=$(sed -n 's/^X=//p' <<<"$geometry")
y=$(sed -n 's/^Y=//p' <<<"$geometry")
click $((x + 200)) $((y + 33)) && xdotool key ctrl+a && xdotool type --delay 40 "$line"
click $((x + 209)) $((y + 91))
check "设置 answers with a message box" close_message
check "设置 reports success" said "设置成功，请重新启动本程序。"
check "the typed line is in ~/.local/share/driftmere/config.ini" \
    has_line "text1=$line" "$user_dir/config.ini"
click $((x + 271)) $((y + 91))
check "关闭 closes the dialog" wait_for 10 gone 参数设置
check "退出 ends the program with status 0" stop

# An own ground picture in the user's folder is painted at the next start, below a magenta band.
band="$work/band.bmp"
"${pixels[@]}" band-bmp "$band" 1024 120 40 80 ff00ff
as_nobody mkdir -p "$user_dir"
as_nobody cp "$band" "$user_dir/snowtemp.bmp"
[ -f "$user_dir/config.ini" ] && as_nobody sed -i 's/^picdefault=[0-9]*/picdefault=0/' "$user_dir/config.ini"
check "the program starts again" start
check "the user's snowtemp.bmp is painted along the bottom" \
    wait_for 10 at_least 20000 screen_count 0 568 1024 200 ff00ff
check "the user's snowtemp.bmp is kept" cmp -s "$user_dir/snowtemp.bmp" "$band"
check "退出 ends it again" stop
# The hack, through xscreensaver's link, over the whole screen as xscreensaver has it (-root
# without a window of xscreensaver's: a window of its own over the root window): the greeting the
# user saved.
start_hack() {
    starts=$((starts + 1))
    log="$work/program$starts.log"
    # Not through the function as_nobody: $! is then the hack itself, which the signal is for.
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- env -i HOME="$home" \
        XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        "$hack" -root 2>"$log" &
    pid=$!
    wait_for 20 shown Snow
}
check "the unpacked hack starts as nobody" start_hack
check "the hack draws the user's greeting in green in the middle" \
    wait_for 10 at_least 300 screen_count 200 300 624 250 00ff00
end_hack() {
    kill -TERM "$pid" || return 1
    wait "$pid"
    local status=$?
    echo "  the hack ended with status $status"
    pid=
    [ "$status" -eq 0 ]
}
check "SIGTERM ends the hack with status 0" end_hack
check "the unpacked package is as packed after the runs" verify_md5sums
check "the program folder still holds only its four files" only_program_files

if [ "$failures" -ne 0 ]; then
    for program_log in "$work"/program*.log; do
        echo "---- $(basename "$program_log"):"
        cat "$program_log"
    done
    exit 1
fi
