#!/usr/bin/env bash
# Checks that a Windows program is self-contained: every DLL it imports is one of Windows' own
# system DLLs (judged by Wine's set of them), so it starts without a MinGW runtime or Qt DLL
# beside it.
# Usage: windows_imports.sh program.exe
set -u
exe=$1
system=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
if [ -z "$imports" ]; then
    echo "windows_imports: no imports read from $exe" >&2
    exit 1
fi
status=0
while read -r dll; do
    lower=$(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]')
    if [ -e "$system/$lower" ] || [[ $lower == api-ms-win-* ]]; then
        echo "system: $dll"
    else
        echo "NOT a system DLL: $dll"
        status=1
    fi
done <<<"$imports"
exit $status
