#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# Sourced by scripts/run and scripts/test; takes the package set as arguments.
driftmere_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "driftmere: missing packages (${missing[*]}) and no sudo to install them" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "driftmere: installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq || return 1
    # Set inside sudo: its env_reset drops what is set in front of it.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null || return 1
}

# What the program needs to build and run (on X11 and natively on Wayland). XCB and its
# shared-memory extension present the surface on X11 without a second copy in Qt's buffer; on
# Wayland the Wayland client library does, with Qt's native handles of the window (whose header
# is among Qt's private ones). XCB's XFixes (whose header needs the Shape extension's) follows the
# compositing manager and lets clicks through the layer over the desktop. On Wayland that layer
# is a layer shell surface, whose client code wayland-scanner (libwayland-bin) generates from its
# protocol file and xdg-shell's (wayland-protocols).
DRIFTMERE_RUN_PACKAGES=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev
    libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-shape0-dev libwayland-dev
    libwayland-bin wayland-protocols qt6-base-private-dev libqt6gui6 qt6-wayland
    fonts-arphic-uming fonts-wqy-zenhei)
# What building the Debian package needs on top: its tools and the checkers of its files.
DRIFTMERE_PACKAGE_PACKAGES=("${DRIFTMERE_RUN_PACKAGES[@]}" dpkg-dev lintian desktop-file-utils
    appstream)
# What the tests need on top: test frameworks, a virtual X server with monitors (xrandr), a window
# manager, screen dumps (xwd) and synthetic input; a headless Wayland compositor, its screenshots,
# a wallpaper under the layer over the desktop (swaybg) and a VNC server for its input; setpriv
# (util-linux) to run programs as another user than root; Python's FUSE binding, for a file system
# that fails writes as a failing drive does; xscreensaver, the client the screensaver hack is
# tested under; picom, a compositing manager started and ended under the layer over the desktop;
# trayer, a tray for its icon; GLib's gio, which starts the autostart entry as a desktop does;
# pkg-config (pkgconf), for Qt's compiler flags when
# scripts/measure_desktops.sh compiles the tests' RFB client outside a build; ccache, so that a
# run from a fresh clone compiles again only what changed since the last run
# (driftmere_use_compiler_cache).
DRIFTMERE_TEST_PACKAGES=("${DRIFTMERE_PACKAGE_PACKAGES[@]}" libgtest-dev libbenchmark-dev clang
    libclang-rt-14-dev clang-format xvfb xauth xdotool x11-utils x11-xserver-utils x11-apps openbox
    python3 procps util-linux sway swaybg grim wayvnc python3-fusepy xscreensaver picom
    libglib2.0-bin trayer pkgconf ccache)

# What building the Windows program needs: the MinGW-w64 cross compiler with POSIX threads, the
# tools that build Qt from Debian's source package, the installer maker, Python for the
# third-party notices and the package manifests (with python3-debian, which reads the toolchain's
# and Qt's machine-readable copyright files for the notices), osslsigncode (with openssl) to
# sign, and ccache, so that a later build compiles again only what changed.
DRIFTMERE_WINDOWS_BUILD_PACKAGES=(build-essential cmake ninja-build dpkg-dev perl
    qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix nsis zip python3 python3-debian
    osslsigncode openssl ccache)
# What testing it needs on top: Wine for 64-bit programs and a virtual X server to show them on
# (with Xephyr nested in it for several monitors); a YAML reader for the winget manifests.
DRIFTMERE_WINDOWS_TEST_PACKAGES=("${DRIFTMERE_WINDOWS_BUILD_PACKAGES[@]}" wine wine64 xvfb xauth
    xdotool x11-apps python3 python3-yaml util-linux fonts-wqy-zenhei xserver-xephyr)

# Compiles through ccache when it is installed, keeping its cache in the project's cache folder
# beside the Windows Qt (DRIFTMERE_CACHE, as scripts/windows-qt has it). Paths are hashed relative
# to the checkout, so a later build, even of a fresh clone in another folder, compiles only what
# changed. Sets DRIFTMERE_LAUNCHER to the CMake option that names the launcher (empty without
# ccache, which also clears one an older configure left in a build folder).
driftmere_use_compiler_cache() {
    local root=$1
    DRIFTMERE_LAUNCHER=-DCMAKE_CXX_COMPILER_LAUNCHER=
    command -v ccache >/dev/null 2>&1 || return 0
    local home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
    export CCACHE_DIR="${DRIFTMERE_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/driftmere}/ccache"
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
    DRIFTMERE_LAUNCHER=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
}

# Writes a deb-src entry for every Debian archive apt already takes packages from, so that
# "apt-get source" finds Debian's own source packages there. apt itself says where its lists are
# (Dir::Etc::sourcelist and Dir::Etc::sourceparts, which APT_CONFIG can point elsewhere): deb822
# stanzas of *.sources files become driftmere-src.sources, one-line "deb" entries of sources.list
# and *.list files become driftmere-src.list, both in the parts folder. Prints where it wrote;
# with no Debian archive at all, says so in one line and fails.
driftmere_write_source_entries() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    local list="" parts=""
    eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
    parts=${parts%/}
    if [ -z "$parts" ]; then
        echo "driftmere: apt-config names no folder of package sources" >&2
        return 1
    fi
    local stanzas="$parts/driftmere-src.sources" oneline="$parts/driftmere-src.list"
    local f entries="" lines=""
    for f in "$parts"/*.sources; do
        [ -f "$f" ] && [ "$f" != "$stanzas" ] || continue
        local found
        found=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ &&
             /(^|\n)URIs:[^\n]*\/debian(-security)?\/?([ \t]|\n|$)/ &&
             !/(^|\n)Enabled:[ \t]*no/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
        [ -n "$found" ] && entries+="$found"$'\n\n'
    done
    for f in "$list" "$parts"/*.list; do
        [ -n "$f" ] && [ -f "$f" ] && [ "$f" != "$oneline" ] || continue
        lines+=$(sed -n -E 's/^[[:space:]]*deb(\s+(\[[^]]*\]\s+)?\S*\/debian(-security)?\/?\s)/deb-src\1/p' "$f")
        lines+=$'\n'
    done
    lines=$(printf '%s' "$lines" | sed '/^$/d')
    if [ -z "$entries" ] && [ -z "$lines" ]; then
        echo "driftmere: no Debian archive in apt's sources ($list, $parts) to take Qt's source from" >&2
        return 1
    fi
    if [ -n "$entries" ]; then
        printf '%s\n' "$entries" | "${sudo[@]}" tee "$stanzas" >/dev/null || return 1
        echo "$stanzas"
    fi
    if [ -n "$lines" ]; then
        printf '%s\n' "$lines" | "${sudo[@]}" tee "$oneline" >/dev/null || return 1
        echo "$oneline"
    fi
}

# Adds those deb-src entries and reads the archives' source lists.
driftmere_add_source_archive() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    driftmere_write_source_entries >/dev/null || return 1
    "${sudo[@]}" apt-get update -qq || {
        echo "driftmere: apt-get update failed after adding the deb-src entries" >&2
        return 1
    }
}

# Says, when a script ends with a failure, which step it was at and which log to read, so that it
# never ends silently. A script sets DRIFTMERE_STEP (and DRIFTMERE_LOG, where a step writes one)
# as it goes and calls this from its EXIT trap: trap 'driftmere_report_failure NAME' EXIT.
driftmere_report_failure() {
    local status=$?
    [ "$status" -eq 0 ] && return 0
    echo "driftmere: $1 failed (status $status) while ${DRIFTMERE_STEP:-starting}${DRIFTMERE_LOG:+; log: $DRIFTMERE_LOG}" >&2
    return "$status"
}
