#!/usr/bin/env bash
# The Windows downloads, checked from outside and under Wine. scripts/package-windows builds the
# portable zip and the installer from the Windows build folder, signed with a throwaway
# certificate (support/throwaway_cert.sh) as a release is; the zip must hold exactly the folder
# Driftmere\ with its files, the program in it its icon, version, manifest and signature, and
# THIRD-PARTY-NOTICES.txt the notices of everything linked into it and into the screensaver
# driftmere.scr beside it, which carries its own version and the name Windows lists it under. Then, in
# the fresh Wine prefix of tests/support/with_wine.sh, which runs this script (and Wine as the
# unprivileged user nobody when run as root), on its X server:
#   - a silent install (/S) lays out Program Files\Driftmere, the Start-menu shortcuts with the
#     icon (the show, and the snow over the desktop with --desktop) and the uninstall entry with
#     all its values, and the screensaver in the 64-bit system folder; the uninstaller it writes
#     is signed;
#   - the installed program, run as Wine's user with its folder really unwritable, keeps the
#     user's files in %APPDATA%\driftmere: the default files are copied there, and "切换画面"
#     writes picdefault there, not into the program folder;
#   - installing again over it keeps that folder as it is;
#   - the registered quiet uninstall removes the program, the screensaver, the shortcuts, the
#     entry and the user's start at log-in of this copy (another copy's stays), and keeps that
#     folder.
# Usage: with_wine.sh 1024x768 test_windows_installer.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -u
if [ -z "${DRIFTMERE_WINE:-}" ]; then
    echo "test_windows_installer.sh: run it with tests/support/with_wine.sh" >&2
    exit 2
fi
source=$1
build=$2
files=(python3 "$source/tests/support/windows_files.py")

# shellcheck source=tests/support/checks.sh
. "$source/tests/support/checks.sh"
make_work

# The names of the files and folders below $1, relative to it, sorted, on one line.
listing() { (cd "$1" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | xargs -d '\n'); }

# ---- The downloads -----------------------------------------------------------------------------
cert="$work/cert"
"$source/tests/support/throwaway_cert.sh" "$cert"
export DRIFTMERE_SIGN_PFX="$cert/signer.pfx" DRIFTMERE_SIGN_PASSWORD_FILE="$cert/password.txt"
unset DRIFTMERE_SIGN_TIMESTAMP_URL
# True when FILE carries a signature of the throwaway signer that chains to its authority.
signed() {
    osslsigncode verify -CAfile "$cert/ca.pem" -in "$1" >"$work/verify.txt" 2>&1 &&
        grep -q 'Driftmere Test Signer' "$work/verify.txt"
}
version=$(sed -n 's/^project(driftmere VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
zip="$work/out/driftmere-$version-windows-x64.zip"
setup="$work/out/driftmere-$version-windows-x64-setup.exe"
echo "building the Windows downloads"
if ! DRIFTMERE_WINDOWS_BUILD="$build" "$source/scripts/package-windows" "$work/out" \
    >"$work/package.log" 2>&1 || [ ! -f "$zip" ] || [ ! -f "$setup" ]; then
    echo "FAILED: scripts/package-windows wrote no $(basename "$zip") and $(basename "$setup")"
    tail -n 40 "$work/package.log"
    exit 1
fi
echo "ok: scripts/package-windows wrote $(basename "$zip") ($(stat -c %s "$zip") bytes) and" \
    "$(basename "$setup") ($(stat -c %s "$setup") bytes)"

# ---- The zip -----------------------------------------------------------------------------------
zip_listing() { unzip -Z1 "$zip" | LC_ALL=C sort | xargs; }
check "the zip holds the folder Driftmere with exactly its seven files" \
    test "$(zip_listing)" = "Driftmere/ Driftmere/LICENSE.txt Driftmere/README.txt Driftmere/THIRD-PARTY-NOTICES.txt Driftmere/config.ini Driftmere/driftmere.exe Driftmere/driftmere.scr Driftmere/snowtemp.bmp"
check "the zip is intact" unzip -tqq "$zip"
unzip -q "$zip" -d "$work/zip"
portable="$work/zip/Driftmere"
exe="$portable/driftmere.exe"
scr="$portable/driftmere.scr"
check "config.ini is the shipped one" cmp -s "$portable/config.ini" "$source/data/config.ini"
check "snowtemp.bmp is the shipped one" cmp -s "$portable/snowtemp.bmp" "$source/ui/assets/snowtemp.bmp"
check "LICENSE.txt has the copyright line" \
    grep -qF "$(sed -n 's/^Copyright: /Copyright /p' "$source/data/copyright" | head -n 1)" \
    "$portable/LICENSE.txt"
check "LICENSE.txt has the whole license" grep -q '^SOFTWARE\.'$'\r''$' "$portable/LICENSE.txt"
check "README.txt names the version and the folder of the user's files" \
    grep -q "Driftmere $version.*%APPDATA%\\\\driftmere" <(tr -d '\r\n' <"$portable/README.txt")
check "README.txt says that Qt is used under the LGPL-3 and where the notices are" \
    grep -q "Qt under the.*(LGPL-3).*THIRD-PARTY-NOTICES\.txt" <(tr '\r\n' '  ' <"$portable/README.txt")
qt_dir=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
notices_pass() {
    "$source/scripts/windows-notices" check --map "$1" --build "$build" \
        --qt "$qt_dir/../../.." "$portable/THIRD-PARTY-NOTICES.txt"
}
check "THIRD-PARTY-NOTICES.txt has the notice of everything linked into driftmere.exe" \
    notices_pass "$build/driftmere.map"
check "and of everything linked into driftmere.scr" notices_pass "$build/driftmere-saver.map"
check "THIRD-PARTY-NOTICES.txt has Windows line ends" \
    test "$(grep -c $'\r$' "$portable/THIRD-PARTY-NOTICES.txt")" = "$(wc -l <"$portable/THIRD-PARTY-NOTICES.txt")"

# ---- The program's resources -------------------------------------------------------------------
check "driftmere.exe is signed by the signer given" signed "$exe"
check "driftmere.exe is a windowed 64-bit program" test "$("${files[@]}" subsystem "$exe")" = 2
"${files[@]}" icon "$exe" "$work/icon.ico"
check "its icon is packaging/windows/driftmere.ico, all four sizes" \
    cmp -s "$work/icon.ico" "$source/packaging/windows/driftmere.ico"
"${files[@]}" version "$exe" >"$work/version.txt"
cat "$work/version.txt"
for line in "FileVersion $version.0.0" "ProductVersion $version.0.0" "FileVersion=$version.0.0" \
    "ProductVersion=$version" "ProductName=Driftmere" "OriginalFilename=driftmere.exe" \
    "CompanyName=The Driftmere developers"; do
    check "its version information has $line" grep -qxF "$line" "$work/version.txt"
done
check "its version information has the copyright" \
    grep -qxF "LegalCopyright=Copyright © 2026 The Driftmere developers. MIT License." \
    "$work/version.txt"
manifests() { "${files[@]}" list "$exe" | awk '$1 == 24' | wc -l; }
check "it holds exactly one manifest" test "$(manifests)" -eq 1
"${files[@]}" manifest "$exe" >"$work/manifest.xml"
check "the manifest is packaging/windows/driftmere.manifest" \
    cmp -s "$work/manifest.xml" "$source/packaging/windows/driftmere.manifest"
manifest_says() {
    python3 - "$work/manifest.xml" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def find(ns, tag):
    return [e for e in root.iter(f"{{{ns}}}{tag}")]
v3 = "urn:schemas-microsoft-com:asm.v3"
level = [e.get("level") for e in find(v3, "requestedExecutionLevel")]
awareness = [e.text for e in find("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "dpiAwareness")]
aware = [e.text for e in find("http://schemas.microsoft.com/SMI/2005/WindowsSettings", "dpiAware")]
os_ids = [e.get("Id") for e in find("urn:schemas-microsoft-com:compatibility.v1", "supportedOS")]
ok = (level == ["asInvoker"] and len(awareness) == 1 and awareness[0].split(",")[0].strip() == "PerMonitorV2"
      and aware == ["true/pm"] and "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" in os_ids)
print(level, awareness, aware, os_ids)
sys.exit(0 if ok else 1)
EOF
}
check "the manifest: asInvoker, per-monitor DPI v2 (per-monitor before it), Windows 10/11" \
    manifest_says

# ---- The screensaver's resources ---------------------------------------------------------------
check "driftmere.scr is signed by the signer given" signed "$scr"
check "driftmere.scr is a windowed 64-bit program" test "$("${files[@]}" subsystem "$scr")" = 2
"${files[@]}" icon "$scr" "$work/scr-icon.ico"
check "it shows the program's icon" cmp -s "$work/scr-icon.ico" "$source/packaging/windows/driftmere.ico"
"${files[@]}" version "$scr" >"$work/scr-version.txt"
for line in "FileVersion $version.0.0" "ProductVersion=$version" "ProductName=Driftmere" \
    "OriginalFilename=driftmere.scr"; do
    check "its version information has $line" grep -qxF "$line" "$work/scr-version.txt"
done
check "string 1, the name Screen Saver Settings lists, is Driftmere 雪景" \
    test "$("${files[@]}" string "$scr" 1)" = "Driftmere 雪景"
check "it holds the program's manifest" \
    cmp -s <("${files[@]}" manifest "$scr") "$source/packaging/windows/driftmere.manifest"

# ---- The installer file ------------------------------------------------------------------------
check "the installer is signed by the signer given" signed "$setup"
check "the installer is a 64-bit program" test "$("${files[@]}" subsystem "$setup")" = 2
"${files[@]}" icon "$setup" "$work/setup-icon.ico"
check "the installer shows the program's icon" \
    cmp -s "$work/setup-icon.ico" "$source/packaging/windows/driftmere.ico"
check "the installer's version is $version" \
    grep -qxF "ProductVersion=$version" <("${files[@]}" version "$setup")
check "the installer asks Windows for administrator rights" \
    grep -qF 'requestedExecutionLevel level="requireAdministrator"' <("${files[@]}" manifest "$setup")

# ---- The Wine prefix ---------------------------------------------------------------------------
# A Linux command as Wine's user: nobody when this runs as root, else the caller.
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid="$DRIFTMERE_WINE_UID" --regid=65534 --clear-groups -- "$@"
    else
        "$@"
    fi
}
wine_run() { "$DRIFTMERE_WINE" "$@"; }
chmod 755 "$work"
cp "$setup" "$work/setup.exe"
chmod 644 "$work/setup.exe"

drive="$DRIFTMERE_WINE_PREFIX/drive_c"
installed="$drive/Program Files/Driftmere"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Driftmere.lnk"
layer_shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Driftmere 桌面飘雪.lnk"
# Where Windows lists screensavers: the 64-bit system folder (System32), not the 32-bit one.
system_scr="$drive/windows/system32/driftmere.scr"
appdata="$DRIFTMERE_WINE_APPDATA/driftmere"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Driftmere'
program_files="LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt config.ini driftmere.exe snowtemp.bmp uninstall.exe"
# The installer ends when it is done; Wine's status is its.
install() { wine_run "$work/setup.exe" /S; }
# The values of the uninstall entry as NAME=VALUE lines; fails when the entry is missing.
entry() {
    local said
    said=$(wine_run reg query "$key" 2>/dev/null) || return 1
    tr -d '\r' <<<"$said" | sed -n -E 's/^ +([A-Za-z]+) +REG_[A-Z_]+ +(.*)$/\1=\2/p'
}
value() { sed -n "s/^$1=//p" "$work/entry.txt"; }

# ---- A silent install --------------------------------------------------------------------------
check "the installer runs silently with /S and succeeds" install
check "Program Files\\Driftmere holds the program, its files and the uninstaller" \
    test "$(listing "$installed")" = "$program_files"
for file in LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt config.ini driftmere.exe snowtemp.bmp; do
    check "the installed $file is the zip's" cmp -s "$installed/$file" "$portable/$file"
done
check "the screensaver is in the 64-bit system folder, as in the zip" cmp -s "$system_scr" "$scr"
check "and not in the 32-bit one" test ! -e "$drive/windows/syswow64/driftmere.scr"
check "the uninstaller the installer wrote is signed by the signer given" \
    signed "$installed/uninstall.exe"
check "the Start-menu shortcut is there, for all users" test -f "$shortcut"
"${files[@]}" shortcut "$shortcut" >"$work/shortcut.txt" 2>&1
cat "$work/shortcut.txt"
check "the shortcut starts the installed program" \
    grep -qxF 'target=C:\Program Files\Driftmere\driftmere.exe' "$work/shortcut.txt"
check "the shortcut shows the program's icon" \
    grep -qxF 'icon=C:\Program Files\Driftmere\driftmere.exe' "$work/shortcut.txt"
check "the shortcut gives the program no arguments" not grep -q '^arguments=.' "$work/shortcut.txt"
check "the shortcut of the snow over the desktop is there, for all users" test -f "$layer_shortcut"
"${files[@]}" shortcut "$layer_shortcut" >"$work/layer-shortcut.txt" 2>&1
cat "$work/layer-shortcut.txt"
check "it starts the installed program" \
    grep -qxF 'target=C:\Program Files\Driftmere\driftmere.exe' "$work/layer-shortcut.txt"
check "with --desktop alone" grep -qxF 'arguments=--desktop' "$work/layer-shortcut.txt"
check "it shows the program's icon" \
    grep -qxF 'icon=C:\Program Files\Driftmere\driftmere.exe' "$work/layer-shortcut.txt"
entry >"$work/entry.txt"
cat "$work/entry.txt"
check "the uninstall entry is in the registry" test -s "$work/entry.txt"
check "DisplayName is Driftmere" test "$(value DisplayName)" = Driftmere
check "DisplayVersion is $version" test "$(value DisplayVersion)" = "$version"
check "Publisher is the developers" test "$(value Publisher)" = "The Driftmere developers"
check "DisplayIcon is the program's icon" \
    test "$(value DisplayIcon)" = 'C:\Program Files\Driftmere\driftmere.exe,0'
check "UninstallString runs the uninstaller" \
    test "$(value UninstallString)" = '"C:\Program Files\Driftmere\uninstall.exe"'
check "QuietUninstallString runs it with /S" \
    test "$(value QuietUninstallString)" = '"C:\Program Files\Driftmere\uninstall.exe" /S'
check "NoModify and NoRepair are set" test "$(value NoModify) $(value NoRepair)" = "0x1 0x1"
installed_kb=$(find "$installed" -type f -printf '%s\n' | awk '{ n += $1 } END { print int(n / 1024) }')
estimated=$(($(value EstimatedSize)))
echo "  EstimatedSize $estimated KB, the installed files $installed_kb KB"
check "EstimatedSize is the installed files' size in KB" \
    test "$estimated" -gt 0 -a "$estimated" -ge $((installed_kb - 4)) -a \
    "$estimated" -le $((installed_kb + 4))

# ---- The installed program, with its folder unwritable -----------------------------------------
# Program Files belongs to Wine's user, the prefix's owner. Windows keeps it from users: as root,
# hand the folder to root; otherwise take away its write bits. Then make sure that it really
# cannot be written.
if [ "$(id -u)" -eq 0 ]; then
    chown -R root:root "$installed" && chmod 755 "$installed"
else
    chmod 555 "$installed"
fi
unwritable() { [ -d "$installed" ] && ! as_user touch "$installed/probe" 2>/dev/null; }
check "Wine's user cannot create a file in the installed folder" unwritable
start() {
    wine_run 'C:\Program Files\Driftmere\driftmere.exe' >"$work/program.log" 2>&1 &
    pid=$!
    wait_for 30 shown Snow
}
check "the installed program starts as Wine's user" start
check "it copies the default config.ini into %APPDATA%\\driftmere" \
    wait_for 10 cmp -s "$appdata/config.ini" "$source/data/config.ini"
check "it copies the default snowtemp.bmp into %APPDATA%\\driftmere" \
    wait_for 10 cmp -s "$appdata/snowtemp.bmp" "$source/ui/assets/snowtemp.bmp"
sleep 1
click 168 15
check "切换画面 writes picdefault=1 into %APPDATA%\\driftmere\\config.ini" \
    wait_for 10 has_line picdefault=1 "$appdata/config.ini"
check "退出 ends the program with status 0" quit_program 15
check "the program folder is as installed" test "$(listing "$installed")" = "$program_files"
check "the installed config.ini is unchanged" cmp -s "$installed/config.ini" "$portable/config.ini"

# ---- What cannot be replaced or removed is reported, not passed over ---------------------------
# With the folder still unwritable, as a running program makes its file on Windows.
check "installing over a copy it cannot replace fails" not install
check "and leaves that copy as it was" test "$(listing "$installed")" = "$program_files"
entry >"$work/entry.txt"
quiet=$(value QuietUninstallString)
uninstaller=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$quiet")
# The uninstaller runs on from a copy of itself in the temporary folder, so that it can delete
# itself; the one started returns at once.
copy_running() { pgrep -u "$DRIFTMERE_WINE_UID" -f 'Un\.exe' >/dev/null; }
# shellcheck disable=SC2086 # the arguments after the quoted program, as Windows splits them
quiet_uninstall() { wine_run "$uninstaller" ${quiet##*\"} && wait_for 60 not copy_running; }
check "a quiet uninstall that cannot remove the program ends" quiet_uninstall
check "and leaves the program installed" test "$(listing "$installed")" = "$program_files"
check "and the screensaver" test -f "$system_scr"
registered() { entry >/dev/null; }
check "and registered" registered
check "and in the Start menu" test -f "$shortcut" -a -f "$layer_shortcut"
if [ "$(id -u)" -eq 0 ]; then
    chown -R "$DRIFTMERE_WINE_UID:65534" "$installed"
else
    chmod 755 "$installed"
fi

# ---- Installing again over it ------------------------------------------------------------------
# The user's folder, with a snapshot of their own in it, must come through as it is.
printf 'BM' >"$work/Snow-own.bmp"
chmod 644 "$work/Snow-own.bmp"
as_user cp "$work/Snow-own.bmp" "$appdata/Snow2026-12-24 20.00.00.bmp"
user_files() { (cd "$appdata" && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
user_files >"$work/user-files.md5"
user_files_kept() { [ -d "$appdata" ] && diff <(user_files) "$work/user-files.md5"; }
# A settings file of its own in the program folder, as a portable copy has, must stay too.
printf '[information]\r\ntext1=own\r\n' >"$work/own.ini"
chmod 644 "$work/own.ini"
as_user cp "$work/own.ini" "$installed/config.ini"
# And an older program in place of this one.
as_user cp "$setup" "$installed/driftmere.exe"
check "installing again over the installed copy succeeds" install
check "installing again keeps %APPDATA%\\driftmere as it was" user_files_kept
check "installing again keeps a config.ini in the program folder" \
    cmp -s "$installed/config.ini" "$work/own.ini"
check "installing again replaces an older program" cmp -s "$installed/driftmere.exe" "$portable/driftmere.exe"
check "installing again leaves one copy of the program" \
    test "$(listing "$installed")" = "$program_files"

# ---- The registered quiet uninstall ------------------------------------------------------------
# Wine's user has the installed copy start at log-in, as the program writes it.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
installed_command='"C:\Program Files\Driftmere\driftmere.exe" --desktop'
set_run() { wine_run reg add "$run_key" /v Driftmere /t REG_SZ /d "$1" /f >/dev/null 2>&1; }
run_value() {
    wine_run reg query "$run_key" /v Driftmere 2>/dev/null | tr -d '\r' |
        sed -n -E 's/^ +Driftmere +REG_SZ +(.*)$/\1/p'
}
check "the Run key can hold the installed copy's command" set_run "$installed_command"
check "and reads it back" test "$(run_value)" = "$installed_command"
check "the quiet uninstall runs and finishes" quiet_uninstall
check "it removes the program folder" test ! -e "$installed"
check "it removes the screensaver" test ! -e "$system_scr"
check "it removes the Start-menu shortcut" test ! -e "$shortcut"
check "and that of the snow over the desktop" test ! -e "$layer_shortcut"
check "it removes the installed copy's start at log-in" test -z "$(run_value)"
check "it removes the uninstall entry" not entry
check "it keeps %APPDATA%\\driftmere as it was" user_files_kept

# ---- Another copy's start at log-in ------------------------------------------------------------
# A portable copy elsewhere that starts at log-in keeps doing so when the installed copy goes.
portable_command='"C:\users\Public\Driftmere\driftmere.exe" --desktop'
check "installing once more succeeds" install
check "the Run key can hold a portable copy's command" set_run "$portable_command"
check "the quiet uninstall runs and finishes once more" quiet_uninstall
check "it keeps the portable copy's start at log-in" test "$(run_value)" = "$portable_command"

if [ "$failures" -ne 0 ]; then
    echo "---- scripts/package-windows:"
    tail -n 20 "$work/package.log"
    [ -f "$work/program.log" ] && echo "---- the program:" && cat "$work/program.log"
    exit 1
fi
