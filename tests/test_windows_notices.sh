#!/usr/bin/env bash
# The third-party notices of the Windows program. scripts/windows-notices writes them from the
# linker's map of the Windows build (driftmere.map) and checks them against it: every object and
# archive member linked into driftmere.exe has a rule in packaging/windows/notices.rules and its
# notice is in the file. Then:
#   - the first line names Driftmere's own version; the parts are named with the versions of the
#     sources built (Qt's CMake files, qt_attribution.json, the toolchain's Debian packages), and
#     the LGPL-3 and GPL-3 are there whole;
#   - a map with a library that no rule knows, one whose notice is missing from the file, and a
#     toolchain file from another package than the notice's all fail the check, naming the part.
# The downloads' own copies are checked by test_windows_installer.sh.
# Usage: test_windows_notices.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -u
source=$1
build=$2
# shellcheck source=tests/support/checks.sh
. "$source/tests/support/checks.sh"
make_work

notices=("$source/scripts/windows-notices")
map="$build/driftmere.map"
qt_dir=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
qt=$(cd -- "$qt_dir/../../.." && pwd)
version=$(sed -n 's/^project(driftmere VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
check "the Windows build wrote the linker's map" test -s "$map"
write() { "${notices[@]}" write --map "$1" --build "$build" --qt "$qt" --version "$version" "$2"; }
passes() { "${notices[@]}" check --map "$1" --build "$build" --qt "$qt" "$2" >"$work/check.log" 2>&1; }
fails_naming() { # MAP NOTICES TEXT
    ! passes "$1" "$2" && grep -qF -- "$3" "$work/check.log"
}

check "the notices are written" write "$map" "$work/notices.txt"
check "and every part of the program has its notice" passes "$map" "$work/notices.txt"
# The title names Driftmere's own version, not that of the last part of Qt read.
check "the first line names Driftmere $version" \
    [ "$(head -n 1 "$work/notices.txt")" = "Driftmere $version for Windows: third-party notices" ]
cat "$work/check.log"
sections=$(sed -n 's/.*have its notice: //p; s/.*has its notice: //p' "$work/check.log")
for section in qt qt:freetype qt:harfbuzz-ng qt:libpng qt:zlib qt:pcre2 gcc-runtime mingw-w64 \
    winpthreads; do
    check "the program holds $section" contains ", $sections," ", $section,"
done

# ---- Versions, read from what was built ---------------------------------------------------------
has_heading() { grep -qE "^[0-9]+\. $1   \[$2\]\$" "$work/notices.txt"; }
qt_version=$(sed -n 's/^QT_VERSION = //p' "$qt/mkspecs/qconfig.pri")
check "Qt is named with the version built ($qt_version)" has_heading "Qt $qt_version" qt
attribution_version() { # ID
    python3 - "$qt/source" "$1" <<'EOF'
import glob, json, sys
for path in glob.glob(sys.argv[1] + "/src/**/qt_attribution.json", recursive=True):
    entries = json.loads(open(path, encoding="utf-8").read(), strict=False)
    for entry in entries if isinstance(entries, list) else [entries]:
        if entry["Id"] == sys.argv[2]:
            print(entry["Version"])
EOF
}
for id in freetype harfbuzz-ng libpng zlib pcre2; do
    v=$(attribution_version "$id")
    check "$id is named with the version of Qt's source ($v)" has_heading ".*, version ${v//./\\.}" "qt:$id"
done
mingw=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev | cut -d- -f1)
check "the MinGW-w64 runtime is named with its version ($mingw)" \
    has_heading "MinGW-w64 runtime ${mingw//./\\.}" mingw-w64
gcc=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix | cut -d- -f1)
check "GCC's runtime is named with its version ($gcc)" has_heading "GCC ${gcc//./\\.} .*" gcc-runtime
debian_version=$(head -n 1 "$qt/source/debian/changelog" | sed 's/.*(\(.*\)).*/\1/')
check "the notices name the exact Debian source of Qt" \
    grep -qF "apt-get source qt6-base=$debian_version" "$work/notices.txt"
check "and the options it was built with" grep -qx '  -DFEATURE_system_freetype=OFF' "$work/notices.txt"

# ---- The check can fail -------------------------------------------------------------------------
# A library no rule knows: Qt's bundled libjpeg, as if the JPEG plugin had been linked.
awk -v qt="$qt" '{ print } /^Archive member included/ {
    print ""; print qt "/lib/libQt6BundledLibjpeg.a(jcapimin.c.obj)"; print "    x (y)" }' \
    "$map" >"$work/jpeg.map"
check "a library without a rule fails the check, naming it" \
    fails_naming "$work/jpeg.map" "$work/notices.txt" "no notice for $qt/lib/libQt6BundledLibjpeg.a(jcapimin.c.obj)"
# A notice missing from the file.
awk '/\[qt:harfbuzz-ng\]$/ { sub(/\[qt:harfbuzz-ng\]/, "[removed]") } { print }' \
    "$work/notices.txt" >"$work/no-harfbuzz.txt"
check "a missing notice fails the check, naming it" \
    fails_naming "$map" "$work/no-harfbuzz.txt" "no notice [qt:harfbuzz-ng]"
# A toolchain library another package installed (the system's zlib is no part of MinGW-w64).
awk '{ print } /^Archive member included/ {
    print ""; print "/usr/lib/x86_64-linux-gnu/libz.a(adler32.o)"; print "    x (y)" }' \
    "$map" >"$work/libz.map"
check "a library outside every rule's place fails the check" \
    fails_naming "$work/libz.map" "$work/notices.txt" "no notice for /usr/lib/x86_64-linux-gnu/libz.a(adler32.o)"
# MinGW-w64 links winpthreads as libpthread.a.
sed 's|/libpthread\.a(|/libmadeup.a(|' "$map" >"$work/madeup.map"
check "a MinGW-w64 library that its package did not install fails the check" \
    fails_naming "$work/madeup.map" "$work/notices.txt" "libmadeup.a"
# The licence texts must be whole.
sed '/^  *END OF TERMS AND CONDITIONS/d' "$work/notices.txt" >"$work/cut.txt"
check "a cut GPL-3 fails the check" fails_naming "$map" "$work/cut.txt" "whole GPL-3"

[ "$failures" -eq 0 ]
