#!/usr/bin/env bash
# Signing the Windows downloads, with a throwaway certificate authority made here with openssl
# (support/throwaway_cert.sh):
#   - scripts/package-windows with DRIFTMERE_SIGN_PFX and a password file signs driftmere.exe and
#     the installer so that osslsigncode verifies both against that authority (and not against
#     another), and says in one line that and as whom it signs; the uninstaller, which only the
#     installer writes out, is checked by test_windows_installer.sh after a real install;
#   - a wrong password, a missing certificate or password file stop it before it builds anything;
#   - with DRIFTMERE_SIGN_TIMESTAMP_URL each signature carries an RFC 3161 time stamp of that
#     server (a local one, support/tsa_server.py); a server that cannot be reached fails the
#     signing and leaves the file as it was.
# The unsigned build (no DRIFTMERE_SIGN_PFX) is checked by test_windows_manifests.sh.
# Usage: test_windows_signing.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -u
source=$1
build=$2
# shellcheck source=tests/support/checks.sh
. "$source/tests/support/checks.sh"
make_work
tsa=

cert="$work/cert"
"$source/tests/support/throwaway_cert.sh" "$cert"
export DRIFTMERE_SIGN_PFX="$cert/signer.pfx" DRIFTMERE_SIGN_PASSWORD_FILE="$cert/password.txt"
unset DRIFTMERE_SIGN_TIMESTAMP_URL DRIFTMERE_RELEASE_URL
version=$(sed -n 's/^project(driftmere VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name="driftmere-$version-windows-x64"
package() { DRIFTMERE_WINDOWS_BUILD="$build" "$source/scripts/package-windows" "$1" >"$1.log" 2>&1; }
verifies() { # FILE CA
    osslsigncode verify -CAfile "$2" -in "$1" >"$work/verify.txt" 2>&1
}
signed_by_test_signer() { grep -q 'Driftmere Test Signer' "$work/verify.txt"; }

# ---- Settings that cannot work stop it at once --------------------------------------------------
printf 'not the password\n' >"$work/wrong.txt"
DRIFTMERE_SIGN_PASSWORD_FILE="$work/wrong.txt" package "$work/wrong"
check "a wrong password fails package-windows" not test -f "$work/wrong/$name.zip"
check "and says why" grep -q 'cannot open .*signer.pfx with its password' "$work/wrong.log"
DRIFTMERE_SIGN_PFX="$work/none.pfx" package "$work/missing"
check "a missing certificate fails package-windows, saying so" \
    grep -q 'cannot read the certificate' "$work/missing.log"
check "and makes no downloads" not test -e "$work/missing/$name-setup.exe"
DRIFTMERE_SIGN_PASSWORD_FILE="$work/none.txt" package "$work/nopass"
check "a missing password file fails package-windows, saying so" \
    grep -q 'cannot read the password file' "$work/nopass.log"

# ---- A signed build -----------------------------------------------------------------------------
echo "building the signed Windows downloads"
if ! package "$work/out"; then
    echo "FAILED: scripts/package-windows with a certificate"
    tail -n 30 "$work/out.log"
    exit 1
fi
check "package-windows says in one line that it signs, and as whom" \
    test "$(grep -c 'driftmere: signing driftmere.exe, the installer and the uninstaller as CN = Driftmere Test Signer' "$work/out.log")" = 1
unzip -q "$work/out/$name.zip" -d "$work/zip"
exe="$work/zip/Driftmere/driftmere.exe"
setup="$work/out/$name-setup.exe"
check "the zip's driftmere.exe verifies against the test authority" verifies "$exe" "$cert/ca.pem"
check "signed by the test signer" signed_by_test_signer
check "but not against another authority" not verifies "$exe" "$cert/other.pem"
check "the installer verifies against the test authority" verifies "$setup" "$cert/ca.pem"
check "signed by the test signer" signed_by_test_signer
check "but not against another authority" not verifies "$setup" "$cert/other.pem"
check "without a time-stamping server, no time stamp" \
    not grep -q 'Timestamp Server Signature verification: ok' "$work/verify.txt"

# ---- Time stamps --------------------------------------------------------------------------------
python3 "$source/tests/support/tsa_server.py" "$cert" >"$work/tsa-port" 2>"$work/tsa.log" &
tsa=$!
trap 'kill "$tsa" 2>/dev/null; remove_work' EXIT
wait_for 10 test -s "$work/tsa-port"
cp "$build/app/driftmere.exe" "$work/stamped.exe"
stamped() {
    DRIFTMERE_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/tsa-port")/" \
        "$source/scripts/sign-windows" "$work/stamped.exe"
}
check "sign-windows signs with a time stamp of DRIFTMERE_SIGN_TIMESTAMP_URL" stamped
stamp_verifies() {
    osslsigncode verify -CAfile "$cert/ca.pem" -TSA-CAfile "$cert/ca.pem" -in "$work/stamped.exe" \
        >"$work/verify.txt" 2>&1 && grep -q 'Timestamp Server Signature verification: ok' "$work/verify.txt"
}
check "the signature and its time stamp verify" stamp_verifies
kill "$tsa" 2>/dev/null
wait "$tsa" 2>/dev/null
cp "$build/app/driftmere.exe" "$work/unstamped.exe"
unreachable() {
    DRIFTMERE_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/tsa-port")/" \
        "$source/scripts/sign-windows" "$work/unstamped.exe" 2>"$work/unreachable.log"
}
check "a time-stamping server that does not answer fails the signing" not unreachable
check "and leaves the file as it was" cmp -s "$work/unstamped.exe" "$build/app/driftmere.exe"
check "without leftovers" test "$(find "$work" -maxdepth 1 -name 'unstamped.exe.*' | wc -l)" = 0

if [ "$failures" -ne 0 ]; then
    echo "---- scripts/package-windows:"
    tail -n 20 "$work/out.log"
    exit 1
fi
