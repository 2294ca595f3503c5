#!/usr/bin/env bash
# The package-manager manifests of an unsigned build: scripts/package-windows without a
# certificate says in one line that the downloads stay unsigned (and they carry no signature),
# and writes the winget manifest set and the Scoop manifest for DRIFTMERE_RELEASE_URL, which
# support/check_manifests.py checks against the formats and the hashes of the files built. The
# checker is shown a spoilt copy too, and must reject it.
# Usage: test_windows_manifests.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -u
source=$1
build=$2
# shellcheck source=tests/support/checks.sh
. "$source/tests/support/checks.sh"
make_work

unset DRIFTMERE_SIGN_PFX DRIFTMERE_SIGN_PASSWORD_FILE DRIFTMERE_SIGN_TIMESTAMP_URL
version=$(sed -n 's/^project(driftmere VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name="driftmere-$version-windows-x64"
url="https://downloads.driftmere.example/releases/$version"
out="$work/out"
echo "building the unsigned Windows downloads"
if ! DRIFTMERE_WINDOWS_BUILD="$build" DRIFTMERE_RELEASE_URL="$url" \
    "$source/scripts/package-windows" "$out" >"$work/out.log" 2>&1; then
    echo "FAILED: scripts/package-windows"
    tail -n 30 "$work/out.log"
    exit 1
fi
zip="$out/$name.zip"
setup="$out/$name-setup.exe"

check "package-windows says in one line that the downloads stay unsigned" \
    test "$(grep -c 'no DRIFTMERE_SIGN_PFX: driftmere.exe, the installer and the uninstaller stay unsigned' "$work/out.log")" = 1
check "the installer carries no signature" not osslsigncode verify -in "$setup"
unzip -q "$zip" Driftmere/driftmere.exe -d "$work/zip"
check "nor does the zip's program" not osslsigncode verify -in "$work/zip/Driftmere/driftmere.exe"
check "package-windows prints the paths of the manifests it wrote" \
    grep -qx "$out/scoop/driftmere.json" "$work/out.log"

# Debian's Python: its YAML reader is a package of the tests (python3-yaml).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" "$source/tests/support/check_manifests.py" "$out" "$zip" "$setup" "$url" "$version"
status=$?
check "the manifests are whole and carry the hashes of the files built" test "$status" = 0

# The same checks on a copy with another file's hashes, and on one with a field missing.
cp -r "$out" "$work/spoilt"
cp "$setup" "$work/other-setup.exe"
printf 'x' >>"$work/other-setup.exe"
# True when the checker fails on the spoilt copy, for the reason given.
rejects() { # SETUP REASON
    ! "$python" "$source/tests/support/check_manifests.py" "$work/spoilt" "$zip" "$1" "$url" \
        "$version" >"$work/spoilt.log" && grep -q "^FAILED: $2" "$work/spoilt.log"
}
check "the checker rejects manifests whose installer hash is another file's" \
    rejects "$work/other-setup.exe" "its InstallerSha256 is the hash of the installer built"
installer=$(find "$work/spoilt/winget" -name '*.installer.yaml')
sed -i '/^ManifestType:/d' "$installer"
check "the checker rejects an installer manifest without ManifestType" \
    rejects "$setup" "the winget set has its installer manifest"

[ "$failures" -eq 0 ]
